#include "picture/NearestColour.h"

#include "picture/ColourWord.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Pads a list of count candidates (at least one) with copies of its last to
// whole groups; returns the number of groups.
int32_t PadToGroups(uint32_t* list, int32_t count)
{
    const int32_t groups = (count + kCandidateGroup - 1) / kCandidateGroup;
    for (int32_t i = count; i < groups * kCandidateGroup; ++i)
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
    poolUsed += groups * kCandidateGroup;
    return true;
}

#if defined(TEXFORGE_CANDIDATE_GROUPS_SSE2)
void NearestColour::CellDistances(const uint32_t* candidates, int32_t groups, uint32_t low, int32_t* nearest,
                                  int32_t* farthest)
{
    const __m128i lowest = CandidatesLowPair(_mm_set1_epi32(static_cast<int>(low)));
    const __m128i highest = _mm_and_si128(_mm_add_epi16(lowest, _mm_set1_epi16(7)), CandidateChannels());
    const __m128i zero = _mm_setzero_si128();
    for (int32_t g = 0; g < groups; ++g) {
        const __m128i words = LoadCandidateGroup(candidates, g);
        const __m128i pairs[2] = {CandidatesLowPair(words), CandidatesHighPair(words)};
        __m128i inside[2], far[2];
        for (int h = 0; h < 2; ++h) {
            // Outside the span by what lies below it or above it (one is
            // negative), and from the span's farther end.
            inside[h] =
                _mm_max_epi16(_mm_max_epi16(_mm_sub_epi16(lowest, pairs[h]), _mm_sub_epi16(pairs[h], highest)), zero);
            far[h] = _mm_max_epi16(_mm_sub_epi16(highest, pairs[h]), _mm_sub_epi16(pairs[h], lowest));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(nearest + kCandidateGroup * g),
                         CandidateSquares(inside[0], inside[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(farthest + kCandidateGroup * g), CandidateSquares(far[0], far[1]));
    }
}
#else
void NearestColour::CellDistances(const uint32_t* candidates, int32_t groups, uint32_t low, int32_t* nearest,
                                  int32_t* farthest)
{
    for (int32_t i = 0; i < groups * kCandidateGroup; ++i) {
        nearest[i] = farthest[i] = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = CandidateChannel(candidates[i], k);
            const int32_t l = CandidateChannel(low, k);
            const int32_t below = l - v;       // > 0: the entry lies below the cell
            const int32_t above = v - (l + 7); // > 0: the entry lies above it
            const int32_t inside = below > 0 ? below : above > 0 ? above : 0;
            const int32_t far = below > -4 ? l + 7 - v : v - l;
            nearest[i] += inside * inside;
            farthest[i] += far * far;
        }
    }
}
#endif
