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

// Pictures of at most this many distinct colours are clustered on their
// exact colours: the fine histogram's cells, each standing for the mean of
// up to 64 colours, cost a small texture some 2.7 dB of PSNR (median, real
// game textures). Beyond it, cells keep the clustering fast.
constexpr int32_t kExactColourLimit = 1 << 16;

WeightedColour Weighted(uint32_t colour, int64_t weight)
{
    return {weight,
            {static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
             static_cast<int32_t>(colour & 0xFF)}};
}

// Ascending colour order: red, then green, then blue.
bool ColourOrder(const WeightedColour& a, const WeightedColour& b)
{
    return std::lexicographical_compare(a.channel, a.channel + 3, b.channel, b.channel + 3);
}

// The distinct colours of a picture and their pixel counts, while there are
// at most kExactColourLimit of them.
class ExactColours {
public:
    // Counts run more pixels of one colour.
    void Add(uint32_t colour, uint32_t run)
    {
        if (overflowed)
            return;
        // Slots hold colour + 1, so that 0 marks an empty one.
        uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
        while (slots[slot].colour != 0) {
            if (slots[slot].colour == colour + 1) {
                slots[slot].count += run;
                return;
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        if (count == kExactColourLimit) {
            overflowed = true;
            return;
        }
        slots[slot] = {colour + 1, run};
        ++count;
    }
    bool Overflowed() const { return overflowed; }
    int32_t Count() const { return count; }
    // The colours in ascending order with their weights: pixels, plus the
    // bonuses of the required colours among them. Room for Count().
    void List(const Picture& picture, WeightedColour* out) const
    {
        int32_t n = 0;
        for (const Slot& slot : slots) {
            if (slot.colour != 0)
                out[n++] = Weighted(slot.colour - 1, slot.count);
        }
        std::sort(out, out + n, ColourOrder);
        for (size_t i = 0; i < picture.requiredColours.size(); ++i) {
            const WeightedColour required = Weighted(picture.requiredColours[i], 0);
            WeightedColour* found = std::lower_bound(out, out + n, required, ColourOrder);
            if (found != out + n && !ColourOrder(required, *found))
                found->weight += kRequiredColourBonus;
        }
    }

private:
    struct Slot {
        uint32_t colour;
        uint32_t count;
    };
    static constexpr int kSlotBits = 17; // twice the limit, so probing stays short
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    Slot slots[kSlots] = {};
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
    for (size_t i = 0; i < picture.requiredColours.size(); ++i) {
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

} // namespace

void BuildBestPalette(Picture& picture)
{
    if (!picture.pixels)
        return;
    const int32_t places = 256 - kFixedColourCount;
    std::unique_ptr<FineTally[]> tallies(new (std::nothrow) FineTally[kFineCells]());
    std::unique_ptr<ExactColours> exact(new (std::nothrow) ExactColours);
    std::unique_ptr<WeightedColour[]> colours(new (std::nothrow) WeightedColour[kFineCells]);
    if (!tallies || !exact || !colours) {
        // Short of memory the classic palette, which needs far less, still
        // gives a sound texture.
        BuildPalette(picture);
        return;
    }
    bool transparencyFound = false;
    const int64_t n = picture.PixelCount();
    // Runs of one colour are counted at once.
    uint32_t previous = 0;
    uint32_t run = 0;
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t colour = CountedColour(picture.pixels[i], picture.premultiplied, transparencyFound);
        FineTally& tally = tallies[FineCell(colour)];
        ++tally.pixelCount;
        tally.sum[0] += (colour >> 16) & 0xFF;
        tally.sum[1] += (colour >> 8) & 0xFF;
        tally.sum[2] += colour & 0xFF;
        if (run != 0 && colour != previous) {
            exact->Add(previous, run);
            run = 0;
        }
        previous = colour;
        ++run;
    }
    if (run != 0)
        exact->Add(previous, run);
    const int32_t target = transparencyFound ? places - 1 : places;

    // Few enough colours are kept exactly; more are clustered, on the exact
    // colours while there are not too many of them, else on the fine cells.
    int32_t count;
    if (exact->Overflowed()) {
        count = FineColours(picture, tallies.get(), colours.get());
    } else {
        count = exact->Count();
        exact->List(picture, colours.get());
    }
    uint32_t chosen[256];
    int32_t chosenCount = count;
    if (!exact->Overflowed() && count <= target) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t* c = colours[i].channel;
            chosen[i] = static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
        }
    } else {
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
