#include "picture/Picture.h"
#include "platform/FailureReason.h"

#include <algorithm>
#include <cstdio>

namespace {

struct SortRecord {
    int32_t oldIndex;
    int32_t brightness; // R + G + B
    uint32_t colour;
};

int32_t Brightness(uint32_t colour)
{
    return static_cast<int32_t>(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF));
}

} // namespace

// Puts the palette into canonical order: the cyan key becomes magenta, entries
// run from brightest to darkest (equal brightness: larger colour word first),
// equal entries merge into one, and the index plane is renumbered to match.
// A texel whose index lies outside the palette fails the picture's conversion,
// and only that: the picture is left as it was.
int Picture::SortPalette()
{
    const int32_t entryCount = paletteSize;
    if (entryCount <= 0)
        return 0;
    if (indices) {
        const int64_t count = PixelCount();
        for (int64_t i = 0; i < count; ++i) {
            if (indices[i] >= entryCount) {
                std::printf("Pallete color error.\n");
                RecordFailure("the texel at %lld, %lld holds palette index %d, but the palette has %d colours",
                              static_cast<long long>(i % width), static_cast<long long>(i / width), indices[i],
                              entryCount);
                return -1;
            }
        }
    }
    ReplaceCyanKey();

    SortRecord records[256];
    for (int32_t i = 0; i < entryCount; ++i)
        records[i] = {i, Brightness(palette[i]), palette[i]};
    std::sort(records, records + entryCount, [](const SortRecord& a, const SortRecord& b) {
        return a.brightness != b.brightness ? a.brightness > b.brightness : a.colour > b.colour;
    });

    uint32_t sorted[256];
    uint8_t renumber[256] = {};
    for (int32_t position = 0; position < entryCount; ++position) {
        sorted[position] = records[position].colour;
        renumber[records[position].oldIndex] = static_cast<uint8_t>(position);
    }

    // Equal colours are adjacent after the sort; each run collapses into its
    // first entry.
    int32_t n = entryCount;
    for (int32_t i = 1; i < n;) {
        if (sorted[i] != sorted[i - 1]) {
            ++i;
            continue;
        }
        for (int32_t old = 0; old < entryCount; ++old) {
            if (renumber[old] >= i)
                --renumber[old];
        }
        std::copy(sorted + i + 1, sorted + n, sorted + i);
        --n;
    }

    std::copy(sorted, sorted + n, palette);
    paletteSize = n;

    if (indices) {
        const int64_t count = PixelCount();
        for (int64_t i = 0; i < count; ++i)
            indices[i] = renumber[indices[i]];
    }
    FreeLookupCache();
    return 0;
}
