#include "quantizer/BestPalette.h"

#include "picture/Picture.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/ColourClusters.h"
#include "quantizer/CountedColour.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The fine histogram: 6 bits per channel.
constexpr int32_t kFineCells = 1 << 18;

int32_t FineCell(uint32_t colour)
{
    return static_cast<int32_t>(((colour >> 18) & 63) << 12 | ((colour >> 10) & 63) << 6 | ((colour >> 2) & 63));
}

struct FineTally {
    int64_t pixelCount;
    int64_t sum[3]; // red, green, blue
};

// The distinct colours of a picture while there are at most limit of them.
class DistinctColours {
public:
    explicit DistinctColours(int32_t limit) : limit(limit) {}

    void Add(uint32_t colour)
    {
        if (overflowed)
            return;
        // Slots hold colour + 1, so that 0 marks an empty one.
        uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
        while (slots[slot] != 0) {
            if (slots[slot] == colour + 1)
                return;
            slot = (slot + 1) & (kSlots - 1);
        }
        if (count == limit) {
            overflowed = true;
            return;
        }
        slots[slot] = colour + 1;
        ++count;
    }
    bool Overflowed() const { return overflowed; }
    // The colours in ascending order; room for the limit.
    int32_t List(uint32_t* out) const
    {
        int32_t n = 0;
        for (uint32_t slot : slots) {
            if (slot != 0)
                out[n++] = slot - 1;
        }
        std::sort(out, out + n);
        return n;
    }

private:
    static constexpr int kSlotBits = 10; // more than twice any limit, so probing stays short
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    uint32_t slots[kSlots] = {};
    int32_t limit;
    int32_t count = 0;
    bool overflowed = false;
};

// The non-empty cells of the fine histogram as weighted mean colours, with
// the required colours' bonuses. Returns their number, or -1 when out of memory.
int32_t FineColours(const Picture& picture, const FineTally* tallies, WeightedColour* colours)
{
    std::unique_ptr<int64_t[]> bonus(new (std::nothrow) int64_t[kFineCells]());
    if (!bonus)
        return -1;
    for (int32_t i = 0; i < picture.requiredColours.Count(); ++i) {
        const int32_t cell = FineCell(picture.requiredColours[i]);
        if (tallies[cell].pixelCount != 0)
            bonus[cell] += kRequiredColourBonus;
    }
    int32_t count = 0;
    for (int32_t cell = 0; cell < kFineCells; ++cell) {
        const FineTally& tally = tallies[cell];
        const int64_t n = tally.pixelCount;
        if (n == 0)
            continue;
        WeightedColour& colour = colours[count++];
        colour.weight = n + bonus[cell];
        for (int k = 0; k < 3; ++k)
            colour.channel[k] = static_cast<int32_t>((tally.sum[k] + n / 2) / n);
    }
    return count;
}

// The exact colours of a picture whose colours fall into fewer fine cells
// than the palette has places: clustering the cells would leave places
// empty, while the colours themselves (at most 4 x 4 x 4 per cell) can fill
// them. In ascending order of cell, then of colour within the cell, each
// weighted by its pixels and its required-colour bonuses. Returns their
// number, or -1 when out of memory.
int32_t ExactColours(const Picture& picture, const FineTally* tallies, WeightedColour* colours)
{
    constexpr int32_t kColoursPerCell = 64;
    std::unique_ptr<int32_t[]> slotOf(new (std::nothrow) int32_t[kFineCells]);
    if (!slotOf)
        return -1;
    int32_t slots = 0;
    for (int32_t cell = 0; cell < kFineCells; ++cell)
        slotOf[cell] = tallies[cell].pixelCount != 0 ? slots++ : -1;
    std::unique_ptr<int64_t[]> counts(new (std::nothrow) int64_t[static_cast<size_t>(slots) * kColoursPerCell]());
    if (!counts)
        return -1;
    auto at = [&slotOf](uint32_t colour) {
        const int32_t within =
            static_cast<int32_t>(((colour >> 16) & 3) << 4 | ((colour >> 8) & 3) << 2 | (colour & 3));
        return int64_t{slotOf[FineCell(colour)]} * kColoursPerCell + within;
    };
    bool transparencyFound = false;
    const int64_t n = picture.PixelCount();
    for (int64_t i = 0; i < n; ++i)
        ++counts[at(CountedColour(picture.pixels[i], picture.premultiplied, transparencyFound))];
    std::unique_ptr<int64_t[]> bonus(new (std::nothrow) int64_t[static_cast<size_t>(slots) * kColoursPerCell]());
    if (!bonus)
        return -1;
    for (int32_t i = 0; i < picture.requiredColours.Count(); ++i) {
        const uint32_t colour = picture.requiredColours[i] & 0x00FFFFFFu;
        if (slotOf[FineCell(colour)] >= 0 && counts[at(colour)] != 0)
            bonus[at(colour)] += kRequiredColourBonus;
    }
    int32_t count = 0;
    for (int32_t cell = 0; cell < kFineCells; ++cell) {
        if (slotOf[cell] < 0)
            continue;
        for (int32_t within = 0; within < kColoursPerCell; ++within) {
            const int64_t k = int64_t{slotOf[cell]} * kColoursPerCell + within;
            if (counts[k] == 0)
                continue;
            WeightedColour& colour = colours[count++];
            colour.weight = counts[k] + bonus[k];
            colour.channel[0] = (cell >> 12) << 2 | within >> 4;
            colour.channel[1] = ((cell >> 6) & 63) << 2 | ((within >> 2) & 3);
            colour.channel[2] = (cell & 63) << 2 | (within & 3);
        }
    }
    return count;
}

} // namespace

void BuildBestPalette(Picture& picture)
{
    if (!picture.pixels)
        return;
    const int32_t places = 256 - kFixedColourCount;
    std::unique_ptr<FineTally[]> tallies(new (std::nothrow) FineTally[kFineCells]());
    std::unique_ptr<DistinctColours> distinct(new (std::nothrow) DistinctColours(places));
    std::unique_ptr<WeightedColour[]> colours(new (std::nothrow) WeightedColour[kFineCells]);
    if (!tallies || !distinct || !colours) {
        // Short of memory the classic palette, which needs far less, still
        // gives a sound texture.
        BuildPalette(picture);
        return;
    }
    bool transparencyFound = false;
    const int64_t n = picture.PixelCount();
    uint32_t previous = 0xFFFFFFFFu;
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t colour = CountedColour(picture.pixels[i], picture.premultiplied, transparencyFound);
        FineTally& tally = tallies[FineCell(colour)];
        ++tally.pixelCount;
        tally.sum[0] += (colour >> 16) & 0xFF;
        tally.sum[1] += (colour >> 8) & 0xFF;
        tally.sum[2] += colour & 0xFF;
        if (colour != previous)
            distinct->Add(colour);
        previous = colour;
    }
    const int32_t target = transparencyFound ? places - 1 : places;

    // Few enough colours are kept exactly; more are clustered.
    uint32_t chosen[256];
    int32_t chosenCount = distinct->Overflowed() ? target + 1 : distinct->List(chosen);
    if (chosenCount > target) {
        int32_t count = FineColours(picture, tallies.get(), colours.get());
        if (count >= 0 && count < target)
            count = ExactColours(picture, tallies.get(), colours.get());
        chosenCount =
            count < 0 ? -1 : ClusterColours(colours.get(), count, target, kFixedColours, kFixedColourCount, chosen);
        if (chosenCount < 0) {
            BuildPalette(picture);
            return;
        }
    }

    picture.paletteSize = 0;
    for (uint32_t colour : kFixedColours)
        picture.palette[picture.paletteSize++] = colour;
    for (int32_t i = 0; i < chosenCount; ++i)
        picture.palette[picture.paletteSize++] = chosen[i];
    if (transparencyFound)
        picture.palette[picture.paletteSize++] = kColourKey;
    for (int32_t i = picture.paletteSize; i < 256; ++i)
        picture.palette[i] = 0;
    picture.FreeLookupCache();
}
