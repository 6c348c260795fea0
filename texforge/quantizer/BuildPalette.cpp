#include "quantizer/BuildPalette.h"

#include "picture/Picture.h"
#include "picture/Rounding.h"
#include "quantizer/BoxSplitting.h"
#include "quantizer/CountedColour.h"

#include <new>

namespace {

uint32_t BoxColour(const ColourBox& box)
{
    uint32_t colour = 0;
    for (int axis = 0; axis < 3; ++axis)
        colour = colour << 8 | RoundToByte(box.mean[axis] * 255.0f);
    return colour;
}

} // namespace

namespace {

// What one histogram cell has seen: its weight, and how many pixels fell into
// it with their channel sums, from which its colour is their mean.
struct CellTally {
    float weight;
    int64_t pixelCount;
    int64_t sum[3]; // red, green, blue
};

// The mean of the pixels counted in a cell, rounded to the nearest integer
// per channel. Taking the cell's lowest member instead would leave every
// entry up to 7 levels below the pixels it stands for, and the diffusion
// would carry that error forward until it breaks out to a far colour.
uint32_t MeanColour(const CellTally& tally)
{
    const int64_t n = tally.pixelCount;
    uint32_t colour = 0;
    for (int axis = 0; axis < 3; ++axis)
        colour = colour << 8 | static_cast<uint32_t>((tally.sum[axis] + n / 2) / n);
    return colour;
}

} // namespace

bool CountColours(const Picture& picture, std::vector<ColourCount>& colours)
{
    CellTally* histogram = new (std::nothrow) CellTally[kColourCells]();
    if (!histogram)
        return false;

    bool transparencyFound = false;
    const int64_t n = picture.pixels ? picture.PixelCount() : 0;
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t p = CountedColour(picture.pixels[i], picture.premultiplied, transparencyFound);
        CellTally& cell = histogram[ColourCell(p)];
        cell.weight += 1.0f;
        ++cell.pixelCount;
        cell.sum[0] += (p >> 16) & 0xFF;
        cell.sum[1] += (p >> 8) & 0xFF;
        cell.sum[2] += p & 0xFF;
    }

    for (size_t i = 0; i < picture.requiredColours.size(); ++i) {
        CellTally& cell = histogram[ColourCell(picture.requiredColours[i])];
        if (cell.weight != 0)
            cell.weight += kRequiredColourBonus;
    }

    // Out of memory, the colours listed so far make the palette.
    try {
        for (int32_t cell = 0; cell < kColourCells; ++cell) {
            const CellTally& tally = histogram[cell];
            if (tally.weight != 0)
                colours.push_back(ColourCount{tally.weight, MeanColour(tally)});
        }
    } catch (const std::bad_alloc&) {
    }
    delete[] histogram;
    return transparencyFound;
}

void BuildPalette(Picture& picture)
{
    if (!picture.pixels)
        return;
    picture.paletteSize = 0;
    for (uint32_t colour : kFixedColours)
        picture.palette[picture.paletteSize++] = colour;

    int32_t target = 256 - picture.paletteSize;
    std::vector<ColourCount> colours;
    const bool transparencyFound = CountColours(picture, colours);
    if (transparencyFound)
        --target;

    const int32_t count = static_cast<int32_t>(colours.size());
    if (count <= target) {
        for (int32_t i = 0; i < count; ++i)
            picture.palette[picture.paletteSize++] = colours[i].colour;
    } else {
        ColourBox boxes[kMaxColourBoxes + 2];
        const int32_t boxCount = CutIntoBoxes(colours.data(), count, target, boxes);
        for (int32_t i = 0; i < boxCount; ++i)
            picture.palette[picture.paletteSize++] = BoxColour(boxes[i]);
    }

    if (transparencyFound)
        picture.palette[picture.paletteSize++] = kColourKey;
    for (int32_t i = picture.paletteSize; i < 256; ++i)
        picture.palette[i] = 0;
    picture.FreeLookupCache();
}
