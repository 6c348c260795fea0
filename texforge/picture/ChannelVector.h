#pragma once

#include "picture/Rounding.h"

#include <cstdint>

#if defined(__SSE2__) && !defined(TEXFORGE_PORTABLE)
#define TEXFORGE_CHANNEL_VECTOR_SSE2 1
#include <emmintrin.h>
#endif

// Four 32-bit floats, one per channel of a colour word, in its byte order:
// lane 0 blue, 1 green, 2 red, 3 alpha. Error diffusion spreads all four
// channels with one multiply and one add per kernel cell. Every lane sees
// exactly the float operations a channel of its own would (never fused: the
// build forbids contraction), so the results are the same bits either way.
// SSE2 where the compiler has it, plain floats with the same operations
// otherwise (and in the TEXFORGE_PORTABLE build, whose byte-exact suites
// prove the two paths give the same bits).
class ChannelVector {
public:
#if defined(TEXFORGE_CHANNEL_VECTOR_SSE2)
    ChannelVector() : lanes(_mm_setzero_ps()) {}

    static ChannelVector Load(const float* from)
    {
        return ChannelVector(_mm_loadu_ps(from));
    }
    void Store(float* to) const
    {
        _mm_storeu_ps(to, lanes);
    }

    static ChannelVector Splat(float value)
    {
        return ChannelVector(_mm_set1_ps(value));
    }

    // The four bytes of a colour word as floats (exact).
    static ChannelVector FromColour(uint32_t colour)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(colour));
        return ChannelVector(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
    }

    // Only the alpha lane, the others 0.
    static ChannelVector AlphaOnly(float alpha)
    {
        return ChannelVector(_mm_set_ps(alpha, 0.0f, 0.0f, 0.0f));
    }

    // The same value in the three colour lanes, another in the alpha lane.
    static ChannelVector ColourAndAlpha(float colour, float alpha)
    {
        return ChannelVector(_mm_set_ps(alpha, colour, colour, colour));
    }

    float Alpha() const
    {
        return _mm_cvtss_f32(_mm_shuffle_ps(lanes, lanes, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    float Lane(int lane) const
    {
        float all[4];
        Store(all);
        return all[lane];
    }

    // This vector with its alpha lane set to 0.
    ChannelVector WithoutAlpha() const
    {
        return ChannelVector(_mm_and_ps(lanes, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1))));
    }

    // Each lane rounded to the nearest integer (ties to even, the default
    // rounding mode) and limited to 0..255, put together as a colour word.
    uint32_t RoundToColour() const
    {
        const __m128i rounded = _mm_cvtps_epi32(lanes);
        const __m128i words = _mm_packs_epi32(rounded, rounded);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }

    // Each lane limited to low..high of its own lane (exact: no rounding).
    ChannelVector Limited(ChannelVector low, ChannelVector high) const
    {
        return ChannelVector(_mm_min_ps(_mm_max_ps(lanes, low.lanes), high.lanes));
    }

    friend ChannelVector operator+(ChannelVector a, ChannelVector b)
    {
        return ChannelVector(_mm_add_ps(a.lanes, b.lanes));
    }
    friend ChannelVector operator-(ChannelVector a, ChannelVector b)
    {
        return ChannelVector(_mm_sub_ps(a.lanes, b.lanes));
    }
    friend ChannelVector operator*(ChannelVector a, ChannelVector b)
    {
        return ChannelVector(_mm_mul_ps(a.lanes, b.lanes));
    }

private:
    explicit ChannelVector(__m128 lanes) : lanes(lanes) {}

    __m128 lanes;
#else
    ChannelVector() : lanes{} {}

    static ChannelVector Load(const float* from)
    {
        return ChannelVector(from[0], from[1], from[2], from[3]);
    }
    void Store(float* to) const
    {
        for (int i = 0; i < 4; ++i)
            to[i] = lanes[i];
    }

    static ChannelVector Splat(float value)
    {
        return ChannelVector(value, value, value, value);
    }

    static ChannelVector FromColour(uint32_t colour)
    {
        return ChannelVector(static_cast<float>(colour & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
                             static_cast<float>((colour >> 16) & 0xFF), static_cast<float>(colour >> 24));
    }

    static ChannelVector AlphaOnly(float alpha)
    {
        return ChannelVector(0.0f, 0.0f, 0.0f, alpha);
    }

    static ChannelVector ColourAndAlpha(float colour, float alpha)
    {
        return ChannelVector(colour, colour, colour, alpha);
    }

    float Alpha() const
    {
        return lanes[3];
    }
    float Lane(int lane) const
    {
        return lanes[lane];
    }

    ChannelVector WithoutAlpha() const
    {
        return ChannelVector(lanes[0], lanes[1], lanes[2], 0.0f);
    }

    uint32_t RoundToColour() const
    {
        return RoundToByte(lanes[0]) | RoundToByte(lanes[1]) << 8 | RoundToByte(lanes[2]) << 16 |
               RoundToByte(lanes[3]) << 24;
    }

    ChannelVector Limited(ChannelVector low, ChannelVector high) const
    {
        return Each(low, [](float x, float y) { return x < y ? y : x; }).Each(high, [](float x, float y) {
            return x > y ? y : x;
        });
    }

    friend ChannelVector operator+(ChannelVector a, ChannelVector b)
    {
        return a.Each(b, [](float x, float y) { return x + y; });
    }
    friend ChannelVector operator-(ChannelVector a, ChannelVector b)
    {
        return a.Each(b, [](float x, float y) { return x - y; });
    }
    friend ChannelVector operator*(ChannelVector a, ChannelVector b)
    {
        return a.Each(b, [](float x, float y) { return x * y; });
    }

private:
    ChannelVector(float blue, float green, float red, float alpha) : lanes{blue, green, red, alpha} {}

    template <typename Operation> ChannelVector Each(ChannelVector other, Operation operation) const
    {
        return ChannelVector(operation(lanes[0], other.lanes[0]), operation(lanes[1], other.lanes[1]),
                             operation(lanes[2], other.lanes[2]), operation(lanes[3], other.lanes[3]));
    }

    float lanes[4];
#endif
};
