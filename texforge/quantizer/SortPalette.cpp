/*
 * Reorders a picture's palette and rewrites its index plane so that each texel keeps its colour.
 * All indices are checked before anything changes, so a failure leaves the picture intact. Sorted
 * records then yield a map from old to new positions, which follows each merge of equal colours
 * and is applied to the texels last.
 */
#include "quantizer/SortPalette.h"

#include "picture/Picture.h"
#include "base/Failure.h"
#include "platform/Output.h"

#include <algorithm>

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

int SortPalette(Picture& picture)
{
    const int32_t entryCount = picture.paletteSize;
    if (entryCount <= 0)
        return 0;
    if (picture.indices) {
        const int64_t count = picture.PixelCount();
        for (int64_t i = 0; i < count; ++i) {
            if (picture.indices[i] >= entryCount) {
                PrintOutput("Pallete color error.\n");
                RecordFailure("the texel at %lld, %lld holds palette index %d, but the palette has %d colours",
                              static_cast<long long>(i % picture.width), static_cast<long long>(i / picture.width),
                              picture.indices[i], entryCount);
                return -1;
            }
        }
    }
    picture.ReplaceCyanKey();

    SortRecord records[256];
    for (int32_t i = 0; i < entryCount; ++i)
        records[i] = {i, Brightness(picture.palette[i]), picture.palette[i]};
    // Red, green and blue all have brightness 255, so the colour word orders them FF0000, 00FF00,
    // 0000FF. Records that still tie hold the same colour and merge below, so their order does not
    // matter.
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
        // Positions from i on move down by one: for colours A, A, B at i = 1, the map 0, 1, 2
        // becomes 0, 0, 1. i stays put because the next entry slides into its place.
        for (int32_t old = 0; old < entryCount; ++old) {
            if (renumber[old] >= i)
                --renumber[old];
        }
        std::copy(sorted + i + 1, sorted + n, sorted + i);
        --n;
    }

    std::copy(sorted, sorted + n, picture.palette);
    picture.paletteSize = n;

    if (picture.indices) {
        const int64_t count = picture.PixelCount();
        for (int64_t i = 0; i < count; ++i)
            picture.indices[i] = renumber[picture.indices[i]];
    }
    picture.FreeLookupCache();
    return 0;
}
