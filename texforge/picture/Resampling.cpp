#include "picture/Picture.h"

#include "picture/Planes.h"
#include "picture/SizeBound.h"

#if defined(__SSE2__) && !defined(TEXFORGE_PORTABLE)
#define TEXFORGE_HALVING_SSE2 1
#include <emmintrin.h>
#endif

// All resampling works on the colour plane by factors of two; every byte of a
// colour word (alpha included) is averaged alike. Each operation drops the
// index plane, which palette mapping rebuilds when a texture is written.

uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum =
            ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        result |= ((sum + 2) >> 2) << shift;
    }
    return result;
}

uint32_t Average2(uint32_t a, uint32_t b)
{
    // Each halving drops its low bit, so this is not the rounded mean: two even
    // bytes v give v + 1. Masking keeps the halves from carrying between bytes.
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + 0x01010101u;
}

uint32_t Average4ByOpacity(uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool alphaIsOpacity)
{
    const uint32_t texels[4] = {a, b, c, d};
    uint32_t opacity[4];
    uint32_t totalOpacity = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t alpha = texels[i] >> 24;
        opacity[i] = alphaIsOpacity ? alpha : 255 - alpha;
        totalOpacity += opacity[i];
    }
    const uint32_t plain = Average4(a, b, c, d);
    if (totalOpacity == 0)
        return plain;
    uint32_t result = plain & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += ((texels[i] >> shift) & 0xFF) * opacity[i];
        result |= (sum + totalOpacity / 2) / totalOpacity << shift;
    }
    return result;
}

namespace {

// Swaps in a freshly built colour plane of the given size; the convention and
// the palette stay.
void TakePlane(Picture& picture, uint32_t* plane, int32_t newWidth, int32_t newHeight)
{
    picture.Adopt(ColourPlane(plane), newWidth, newHeight, picture.Convention());
}

} // namespace

namespace {

// One row of the next mip level from two rows of this one: each texel is
// Average4 of its 2 x 2 block. With SSE2, four texels at a time, every byte
// summed in a 16-bit lane: the same sums and roundings, so the same bytes
// (the portable build checks the plain loop against the same files).
void HalveRows(const uint32_t* top, const uint32_t* bottom, uint32_t* out, int32_t w)
{
    int32_t x = 0;
#if defined(TEXFORGE_HALVING_SSE2)
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    // The sums of the two blocks under four columns: each column summed down
    // (columns 0 and 1 in left, 2 and 3 in right), then each block's two
    // columns across, the first block in the low half and the second in the
    // high half.
    const auto blockSums = [zero](__m128i upper, __m128i lower) {
        const __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero));
        const __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero));
        return _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
    };
    for (; x + 4 <= w; x += 4) {
        const __m128i* upper = reinterpret_cast<const __m128i*>(top + 2 * x);
        const __m128i* lower = reinterpret_cast<const __m128i*>(bottom + 2 * x);
        const __m128i first = blockSums(_mm_loadu_si128(upper), _mm_loadu_si128(lower));
        const __m128i second = blockSums(_mm_loadu_si128(upper + 1), _mm_loadu_si128(lower + 1));
        const __m128i averaged = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(first, two), 2),
                                                  _mm_srli_epi16(_mm_add_epi16(second, two), 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), averaged);
    }
#endif
    for (; x < w; ++x)
        out[x] = Average4(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
}

// The next mip level, each new texel averaging its 2 x 2 block: by opacity
// when asked for and the colours are straight (premultiplied colours carry
// their opacity already, so their plain mean is the weighted one).
bool HalveBlocks(Picture& picture, bool byOpacity)
{
    if (picture.width <= 2 || picture.height <= 2 || picture.width % 2 != 0 || picture.height % 2 != 0)
        return false;
    picture.Expand();
    if (!picture.pixels)
        return false;
    const bool weighted = byOpacity && !picture.premultiplied;
    const int32_t width = picture.width;
    const int32_t w = width / 2, h = picture.height / 2;
    uint32_t* plane = NewColourPlane(int64_t{w} * h);
    if (!plane)
        return false;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* top = picture.pixels + int64_t{2 * y} * width;
        const uint32_t* bottom = top + width;
        uint32_t* out = plane + int64_t{y} * w;
        if (!weighted) {
            HalveRows(top, bottom, out, w);
            continue;
        }
        for (int32_t x = 0; x < w; ++x)
            out[x] =
                Average4ByOpacity(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1], picture.alphaIsOpacity);
    }
    TakePlane(picture, plane, w, h);
    return true;
}

} // namespace

bool Picture::HalveMip()
{
    return HalveBlocks(*this, false);
}

bool Picture::HalveMipByOpacity()
{
    return HalveBlocks(*this, true);
}

namespace {

// One edge of the colour plane seen as lines of texels: `length` texels along
// the edge, `lines` lines across it. At() finds texel i of line j in a plane
// whose resampled edge is edgeLength texels long.
struct EdgeLayout {
    int32_t length;
    int32_t lines;
    bool alongWidth;

    int64_t At(int32_t i, int32_t j, int32_t edgeLength) const
    {
        return alongWidth ? int64_t{j} * edgeLength + i : int64_t{i} * lines + j;
    }
};

// Halves one edge: each new texel is Average2 of the two it replaces.
uint32_t* HalvedAlong(const uint32_t* plane, const EdgeLayout& edge)
{
    const int32_t half = edge.length / 2;
    uint32_t* out = NewColourPlane(int64_t{half} * edge.lines);
    if (!out)
        return nullptr;
    for (int32_t j = 0; j < edge.lines; ++j) {
        for (int32_t i = 0; i < half; ++i)
            out[edge.At(i, j, half)] =
                Average2(plane[edge.At(2 * i, j, edge.length)], plane[edge.At(2 * i + 1, j, edge.length)]);
    }
    return out;
}

// Doubles one edge: old texels keep the even places, each odd place averages
// its two neighbours, and the last one averages the last texel with itself.
uint32_t* DoubledAlong(const uint32_t* plane, const EdgeLayout& edge)
{
    const int32_t twice = edge.length * 2;
    uint32_t* out = NewColourPlane(int64_t{twice} * edge.lines);
    if (!out)
        return nullptr;
    for (int32_t j = 0; j < edge.lines; ++j) {
        for (int32_t i = 0; i < edge.length; ++i) {
            const uint32_t texel = plane[edge.At(i, j, edge.length)];
            const uint32_t next = plane[edge.At(i + 1 < edge.length ? i + 1 : i, j, edge.length)];
            out[edge.At(2 * i, j, twice)] = texel;
            out[edge.At(2 * i + 1, j, twice)] = Average2(texel, next);
        }
    }
    return out;
}

} // namespace

bool Picture::HalveWidth()
{
    if (width <= 2 || width % 2 != 0)
        return false;
    Expand();
    uint32_t* plane = pixels ? HalvedAlong(pixels, {width, height, true}) : nullptr;
    if (!plane)
        return false;
    TakePlane(*this, plane, width / 2, height);
    return true;
}

bool Picture::HalveHeight()
{
    if (height <= 2 || height % 2 != 0)
        return false;
    Expand();
    uint32_t* plane = pixels ? HalvedAlong(pixels, {height, width, false}) : nullptr;
    if (!plane)
        return false;
    TakePlane(*this, plane, width, height / 2);
    return true;
}

bool Picture::DoubleWidth()
{
    Expand();
    if (!pixels || width <= 0 || width > INT32_MAX / 2)
        return false;
    uint32_t* plane = DoubledAlong(pixels, {width, height, true});
    if (!plane)
        return false;
    TakePlane(*this, plane, width * 2, height);
    return true;
}

bool Picture::DoubleHeight()
{
    Expand();
    if (!pixels || height <= 0 || height > INT32_MAX / 2)
        return false;
    uint32_t* plane = DoubledAlong(pixels, {height, width, false});
    if (!plane)
        return false;
    TakePlane(*this, plane, width, height * 2);
    return true;
}

// Each run of doublings is checked against the picture bound before its first
// step, so a picture that would grow past it is refused with nothing allocated.

bool Picture::LimitAspect()
{
    // Doubling a zero edge never makes it longer, so an empty picture is
    // refused here rather than looping.
    if (width <= 0 || height <= 0)
        return false;
    const int32_t minHeight = static_cast<int32_t>(AspectMinimumEdge(width));
    if (height < minHeight && !CanGrowTo(width, DoubledEdge(height, minHeight)))
        return false;
    while (height < minHeight) {
        if (!DoubleHeight())
            return false;
    }
    const int32_t minWidth = static_cast<int32_t>(AspectMinimumEdge(height));
    if (width < minWidth && !CanGrowTo(DoubledEdge(width, minWidth), height))
        return false;
    while (width < minWidth) {
        if (!DoubleWidth())
            return false;
    }
    return true;
}

void Picture::ResizeTo(int32_t newWidth, int32_t newHeight)
{
    if (height < newHeight && !CanGrowTo(width, DoubledEdge(height, newHeight)))
        return;
    while (height < newHeight && DoubleHeight()) {
    }
    while (height > newHeight && HalveHeight()) {
    }
    if (width < newWidth && !CanGrowTo(DoubledEdge(width, newWidth), height))
        return;
    while (width < newWidth && DoubleWidth()) {
    }
    while (width > newWidth && HalveWidth()) {
    }
}
