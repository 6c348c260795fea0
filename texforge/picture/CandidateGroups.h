#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(TEXFORGE_PORTABLE)
#define TEXFORGE_CANDIDATE_GROUPS_SSE2 1
#include <emmintrin.h>
#endif

// Candidates of a nearest-colour search, each its palette index and colour in
// one word (index << 24 | 0xRRGGBB), weighed in groups of four: SSE2 where the
// compiler has it, plain integers with the same results otherwise (and in the
// TEXFORGE_PORTABLE build). Inline, as the search runs once per texel.
constexpr int32_t kCandidateGroup = 4;

// Each candidate's key is its squared RGB distance above its index, so the
// smallest key is the nearest candidate, the lowest index among equals (lists
// hold their candidates in index order, and a copy of a candidate that pads a
// group ties with it). The index of the nearest of groups (at least one)
// groups of candidates to colour (0x00RRGGBB).
#if defined(TEXFORGE_CANDIDATE_GROUPS_SSE2)

// The blue, green and red lanes of two candidates as 16-bit lanes; not the index.
inline __m128i CandidateChannels()
{
    return _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
}

// The channels of candidates 0 and 1 (low) or 2 and 3 (high) of a group, as
// 16-bit lanes, their index lanes 0.
inline __m128i CandidatesLowPair(__m128i words)
{
    return _mm_and_si128(_mm_unpacklo_epi8(words, _mm_setzero_si128()), CandidateChannels());
}
inline __m128i CandidatesHighPair(__m128i words)
{
    return _mm_and_si128(_mm_unpackhi_epi8(words, _mm_setzero_si128()), CandidateChannels());
}

// Per candidate of a group, the sum of the squares of its three 16-bit
// channel lanes: candidates 0 and 1 in low, 2 and 3 in high.
inline __m128i CandidateSquares(__m128i low, __m128i high)
{
    const __m128 lowPairs = _mm_castsi128_ps(_mm_madd_epi16(low, low));
    const __m128 highPairs = _mm_castsi128_ps(_mm_madd_epi16(high, high));
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(lowPairs, highPairs, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(lowPairs, highPairs, _MM_SHUFFLE(3, 1, 3, 1))));
}

inline __m128i LoadCandidateGroup(const uint32_t* candidates, int32_t g)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(candidates + kCandidateGroup * g));
}

inline int NearestCandidate(uint32_t colour, const uint32_t* candidates, int32_t groups)
{
    const __m128i query = CandidatesLowPair(_mm_set1_epi32(static_cast<int>(colour & 0x00FFFFFFu)));
    __m128i best = _mm_set1_epi32(0x7FFFFFFF);
    for (int32_t g = 0; g < groups; ++g) {
        const __m128i words = LoadCandidateGroup(candidates, g);
        const __m128i distance = CandidateSquares(_mm_sub_epi16(CandidatesLowPair(words), query),
                                                  _mm_sub_epi16(CandidatesHighPair(words), query));
        const __m128i key = _mm_or_si128(_mm_slli_epi32(distance, 8), _mm_srli_epi32(words, 24));
        const __m128i smaller = _mm_cmpgt_epi32(best, key);
        best = _mm_or_si128(_mm_and_si128(smaller, key), _mm_andnot_si128(smaller, best));
    }
    int32_t keys[kCandidateGroup];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys), best);
    int32_t smallest = keys[0];
    for (int32_t lane = 1; lane < kCandidateGroup; ++lane)
        smallest = keys[lane] < smallest ? keys[lane] : smallest;
    return smallest & 0xFF;
}

// The position of the entry nearest to colour among the first n of entries
// (which holds n rounded up to whole groups) that are not the word skipped,
// the lowest position among equals; 0 when every entry is skipped. The
// entries' top bytes are not weighed.
inline int NearestEntry(const uint32_t* entries, int32_t n, uint32_t colour, uint32_t skipped)
{
    const __m128i query = CandidatesLowPair(_mm_set1_epi32(static_cast<int>(colour)));
    const __m128i count = _mm_set1_epi32(n);
    const __m128i skip = _mm_set1_epi32(static_cast<int>(skipped));
    const __m128i largest = _mm_set1_epi32(0x7FFFFFFF);
    __m128i position = _mm_set_epi32(3, 2, 1, 0);
    __m128i best = largest;
    for (int32_t g = 0; g * kCandidateGroup < n; ++g) {
        const __m128i words = LoadCandidateGroup(entries, g);
        const __m128i distance = CandidateSquares(_mm_sub_epi16(CandidatesLowPair(words), query),
                                                  _mm_sub_epi16(CandidatesHighPair(words), query));
        const __m128i left =
            _mm_or_si128(_mm_cmpeq_epi32(words, skip), _mm_andnot_si128(_mm_cmpgt_epi32(count, position), largest));
        const __m128i key = _mm_or_si128(_mm_and_si128(left, largest),
                                         _mm_andnot_si128(left, _mm_or_si128(_mm_slli_epi32(distance, 8), position)));
        const __m128i smaller = _mm_cmpgt_epi32(best, key);
        best = _mm_or_si128(_mm_and_si128(smaller, key), _mm_andnot_si128(smaller, best));
        position = _mm_add_epi32(position, _mm_set1_epi32(kCandidateGroup));
    }
    int32_t keys[kCandidateGroup];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys), best);
    int32_t smallest = keys[0];
    for (int32_t lane = 1; lane < kCandidateGroup; ++lane)
        smallest = keys[lane] < smallest ? keys[lane] : smallest;
    return smallest == 0x7FFFFFFF ? 0 : smallest & 0xFF;
}

#else

// Channel k of a colour word: red, green, blue for k = 0, 1, 2.
inline int32_t CandidateChannel(uint32_t colour, int k)
{
    return static_cast<int32_t>((colour >> (16 - 8 * k)) & 0xFF);
}

inline int NearestCandidate(uint32_t colour, const uint32_t* candidates, int32_t groups)
{
    int32_t smallest = 0x7FFFFFFF;
    for (int32_t i = 0; i < groups * kCandidateGroup; ++i) {
        int32_t distance = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t d = CandidateChannel(candidates[i], k) - CandidateChannel(colour, k);
            distance += d * d;
        }
        const int32_t key = distance << 8 | static_cast<int32_t>(candidates[i] >> 24);
        smallest = key < smallest ? key : smallest;
    }
    return smallest & 0xFF;
}

inline int NearestEntry(const uint32_t* entries, int32_t n, uint32_t colour, uint32_t skipped)
{
    int32_t smallest = 0x7FFFFFFF;
    for (int32_t i = 0; i < n; ++i) {
        if (entries[i] == skipped)
            continue;
        int32_t distance = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t d = CandidateChannel(entries[i], k) - CandidateChannel(colour, k);
            distance += d * d;
        }
        const int32_t key = distance << 8 | i;
        smallest = key < smallest ? key : smallest;
    }
    return smallest == 0x7FFFFFFF ? 0 : smallest & 0xFF;
}

#endif
