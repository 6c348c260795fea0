#include "picture/NearestColour.h"

#include "picture/ColourCells.h"
#include "picture/ColourWord.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__) && !defined(TEXFORGE_PORTABLE)
#define TEXFORGE_NEAREST_COLOUR_SSE2 1
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kGroup = 4; // candidates weighed at once

// Pads a list of count candidates (at least one) with copies of its last to
// whole groups; returns the number of groups.
int32_t PadToGroups(uint32_t* list, int32_t count)
{
    const int32_t groups = (count + kGroup - 1) / kGroup;
    for (int32_t i = count; i < groups * kGroup; ++i)
        list[i] = list[count - 1];
    return groups;
}

} // namespace

NearestColour::NearestColour(const uint32_t* palette, int32_t paletteSize)
{
    for (int32_t i = 0; i < paletteSize && i < 256; ++i) {
        if (palette[i] != kColourKey)
            usable[usableCount++] = static_cast<uint32_t>(i) << 24 | (palette[i] & 0x00FFFFFFu);
    }
    cellStart = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * kColourCells));
    cellGroups = static_cast<uint8_t*>(std::malloc(kColourCells));
    if (cellStart)
        std::memset(cellStart, 0xFF, sizeof(int32_t) * kColourCells);
    if (usableCount > 0)
        usableGroups = PadToGroups(usable, usableCount);
}

NearestColour::~NearestColour()
{
    std::free(cellStart);
    std::free(cellGroups);
    std::free(pool);
}

int NearestColour::IndexOf(uint32_t colour)
{
    if (usableCount == 0)
        return 0;
    const int32_t cell = ColourCell(colour);
    if (cellStart && cellGroups && (cellStart[cell] >= 0 || ListCandidates(cell)))
        return Nearest(colour, pool + cellStart[cell], cellGroups[cell]);
    // Out of memory: the whole palette, which gives the same answer slowly.
    return Nearest(colour, usable, usableGroups);
}

bool NearestColour::ListCandidates(int32_t cell)
{
    if (poolCapacity - poolUsed < 256) {
        const int64_t grown = poolCapacity * 2 + 4096;
        uint32_t* bigger = static_cast<uint32_t*>(std::realloc(pool, sizeof(uint32_t) * static_cast<size_t>(grown)));
        if (!bigger)
            return false;
        pool = bigger;
        poolCapacity = grown;
    }
    // The cell spans [low, low + 7] in each channel.
    const uint32_t low = static_cast<uint32_t>(cell >> 10 & 31) << 19 | static_cast<uint32_t>(cell >> 5 & 31) << 11 |
                         static_cast<uint32_t>(cell & 31) << 3;
    int32_t nearest[256];  // per usable entry: squared distance to the cell's nearest point
    int32_t farthest[256]; // and to its farthest one
    CellDistances(usable, usableGroups, low, nearest, farthest);
    int32_t bound = farthest[0]; // the smallest squared distance to the cell's farthest point
    for (int32_t i = 1; i < usableCount; ++i)
        bound = farthest[i] < bound ? farthest[i] : bound;
    uint32_t* list = pool + poolUsed;
    int32_t count = 0;
    for (int32_t i = 0; i < usableCount; ++i) {
        if (nearest[i] <= bound)
            list[count++] = usable[i];
    }
    const int32_t groups = PadToGroups(list, count);
    cellStart[cell] = static_cast<int32_t>(poolUsed);
    cellGroups[cell] = static_cast<uint8_t>(groups);
    poolUsed += groups * kGroup;
    return true;
}

// Each candidate's key is its squared distance above its index, so the
// smallest key is the nearest candidate, the lowest index among equals (the
// lists hold their candidates in index order, and a padding copy ties with
// its original).
#if defined(TEXFORGE_NEAREST_COLOUR_SSE2)

namespace {

// The blue, green and red lanes of two candidates as 16-bit lanes; not the index.
const __m128i kChannels = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);

// The channels of candidates 0 and 1 (low) or 2 and 3 (high) of a group, as
// 16-bit lanes, their index lanes 0.
__m128i LowPair(__m128i words)
{
    return _mm_and_si128(_mm_unpacklo_epi8(words, _mm_setzero_si128()), kChannels);
}
__m128i HighPair(__m128i words)
{
    return _mm_and_si128(_mm_unpackhi_epi8(words, _mm_setzero_si128()), kChannels);
}

// Per candidate of a group, the sum of the squares of its three 16-bit
// channel lanes: candidates 0 and 1 in low, 2 and 3 in high.
__m128i SumsOfSquares(__m128i low, __m128i high)
{
    const __m128 lowPairs = _mm_castsi128_ps(_mm_madd_epi16(low, low));
    const __m128 highPairs = _mm_castsi128_ps(_mm_madd_epi16(high, high));
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(lowPairs, highPairs, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(lowPairs, highPairs, _MM_SHUFFLE(3, 1, 3, 1))));
}

__m128i LoadGroup(const uint32_t* candidates, int32_t g)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(candidates + kGroup * g));
}

} // namespace

void NearestColour::CellDistances(const uint32_t* candidates, int32_t groups, uint32_t low, int32_t* nearest,
                                  int32_t* farthest)
{
    const __m128i lowest = LowPair(_mm_set1_epi32(static_cast<int>(low)));
    const __m128i highest = _mm_and_si128(_mm_add_epi16(lowest, _mm_set1_epi16(7)), kChannels);
    const __m128i zero = _mm_setzero_si128();
    for (int32_t g = 0; g < groups; ++g) {
        const __m128i words = LoadGroup(candidates, g);
        const __m128i pairs[2] = {LowPair(words), HighPair(words)};
        __m128i inside[2], far[2];
        for (int h = 0; h < 2; ++h) {
            // Outside the span by what lies below it or above it (one is
            // negative), and from the span's farther end.
            inside[h] = _mm_max_epi16(_mm_max_epi16(_mm_sub_epi16(lowest, pairs[h]), _mm_sub_epi16(pairs[h], highest)),
                                      zero);
            far[h] = _mm_max_epi16(_mm_sub_epi16(highest, pairs[h]), _mm_sub_epi16(pairs[h], lowest));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(nearest + kGroup * g), SumsOfSquares(inside[0], inside[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(farthest + kGroup * g), SumsOfSquares(far[0], far[1]));
    }
}

int NearestColour::Nearest(uint32_t colour, const uint32_t* candidates, int32_t groups)
{
    const __m128i query = LowPair(_mm_set1_epi32(static_cast<int>(colour & 0x00FFFFFFu)));
    __m128i best = _mm_set1_epi32(0x7FFFFFFF);
    for (int32_t g = 0; g < groups; ++g) {
        const __m128i words = LoadGroup(candidates, g);
        const __m128i distance =
            SumsOfSquares(_mm_sub_epi16(LowPair(words), query), _mm_sub_epi16(HighPair(words), query));
        const __m128i key = _mm_or_si128(_mm_slli_epi32(distance, 8), _mm_srli_epi32(words, 24));
        const __m128i smaller = _mm_cmpgt_epi32(best, key);
        best = _mm_or_si128(_mm_and_si128(smaller, key), _mm_andnot_si128(smaller, best));
    }
    int32_t keys[kGroup];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys), best);
    int32_t smallest = keys[0];
    for (int32_t lane = 1; lane < kGroup; ++lane)
        smallest = keys[lane] < smallest ? keys[lane] : smallest;
    return smallest & 0xFF;
}

#else

namespace {

// Channel k of a colour word: red, green, blue for k = 0, 1, 2.
int32_t Channel(uint32_t colour, int k)
{
    return static_cast<int32_t>((colour >> (16 - 8 * k)) & 0xFF);
}

} // namespace

void NearestColour::CellDistances(const uint32_t* candidates, int32_t groups, uint32_t low, int32_t* nearest,
                                  int32_t* farthest)
{
    for (int32_t i = 0; i < groups * kGroup; ++i) {
        nearest[i] = farthest[i] = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = Channel(candidates[i], k);
            const int32_t below = Channel(low, k) - v;       // > 0: the entry lies below the cell
            const int32_t above = v - (Channel(low, k) + 7); // > 0: the entry lies above it
            const int32_t inside = below > 0 ? below : above > 0 ? above : 0;
            const int32_t far = below > -4 ? Channel(low, k) + 7 - v : v - Channel(low, k);
            nearest[i] += inside * inside;
            farthest[i] += far * far;
        }
    }
}

int NearestColour::Nearest(uint32_t colour, const uint32_t* candidates, int32_t groups)
{
    int32_t smallest = 0x7FFFFFFF;
    for (int32_t i = 0; i < groups * kGroup; ++i) {
        int32_t distance = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t d = Channel(candidates[i], k) - Channel(colour, k);
            distance += d * d;
        }
        const int32_t key = distance << 8 | static_cast<int32_t>(candidates[i] >> 24);
        smallest = key < smallest ? key : smallest;
    }
    return smallest & 0xFF;
}

#endif
