/*
 * Checks two nearest-colour searches, the NearestColour object and the free function NearestEntry,
 * against a plain loop over the palette. Both must return the same index as that loop, not merely
 * an equally near colour, so the order among equals is part of what is tested. The random numbers
 * start from fixed seeds, so a failing size and colour come back on every run.
 */
#include "picture/CandidateGroups.h"
#include "picture/ColourWord.h"
#include "picture/NearestColour.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The entry with the smallest squared RGB distance, the lowest index among
// equals, never the key; 0 when there is none.
int BruteForce(const std::vector<uint32_t>& palette, uint32_t colour)
{
    int best = 0;
    // A negative distance means no candidate yet. Real distances run from 0 to 3 x 255 x 255 =
    // 195075, so they fit easily.
    int32_t bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == kColourKey)
            continue;
        int32_t distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int32_t d =
                static_cast<int32_t>((palette[i] >> shift) & 0xFF) - static_cast<int32_t>((colour >> shift) & 0xFF);
            distance += d * d;
        }
        // The strict comparison keeps the earlier index when two distances are equal.
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

TEST(NearestColour, AgreesWithTheWholePaletteForEverySizeWithTiesAndTheKey)
{
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Sizes on either side of whole groups of four; coarse colours, so that
    // equal entries and equal distances are common.
    for (int size : {1, 2, 3, 4, 5, 7, 9, 64, 255, 256}) {
        std::vector<uint32_t> palette(size);
        for (uint32_t& entry : palette)
            entry = 0xFF000000u | ((next() & 0x00C0C0C0u) + 0x00202020u);
        // The last entry repeats the middle one. At size 3 the middle is entry 1, the key, so only
        // entry 0 can be chosen.
        if (size > 2) {
            palette[1] = kColourKey;
            palette[size - 1] = palette[size / 2];
        }
        NearestColour nearest(palette.data(), size);
        for (int q = 0; q < 3000; ++q) {
            const uint32_t colour = next() & 0x00FFFFFFu;
            ASSERT_EQ(nearest.IndexOf(colour), BruteForce(palette, colour)) << size << " " << std::hex << colour;
        }
    }
}

TEST(NearestEntry, AgreesWithTheWholePrefixForEveryLengthIgnoringTopBytes)
{
    uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8 | seed << 24;
    };
    uint32_t entries[256];
    for (uint32_t& entry : entries)
        entry = next() & 0xC0E0E0E0u;
    // Prefixes of length 0 and 1 therefore hold no usable entry and must give 0.
    entries[0] = entries[9] = kColourKey;
    for (int n = 0; n <= 256; ++n) {
        const std::vector<uint32_t> prefix(entries, entries + n);
        for (int q = 0; q < 200; ++q) {
            const uint32_t colour = next();
            ASSERT_EQ(NearestEntry(entries, n, colour, kColourKey), BruteForce(prefix, colour))
                << n << " " << std::hex << colour;
        }
    }
}

TEST(NearestColour, OnlyTheKeyGivesZero)
{
    const uint32_t palette[2] = {kColourKey, kColourKey};
    NearestColour nearest(palette, 2);
    EXPECT_EQ(nearest.IndexOf(0x123456), 0);
    // The black entries lie past the count of 2; a search that looked at the whole group of four
    // would return 2.
    const uint32_t entries[4] = {kColourKey, kColourKey, 0, 0};
    EXPECT_EQ(NearestEntry(entries, 2, 0x123456, kColourKey), 0);
}

} // namespace
