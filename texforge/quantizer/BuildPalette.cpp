#include "quantizer/BuildPalette.h"

#include "picture/Picture.h"
#include "picture/Rounding.h"
#include "quantizer/BoxSplitting.h"

#include <new>

namespace {

// Always the first eight entries. Cyan and magenta sit one step away from the
// two colour keys so that they never read as transparent.
constexpr uint32_t kFixedColours[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FEFE, 0xFF0000, 0xFE00FE, 0xFFFF00, 0xFFFFFF};

// Weight a required colour adds to its cell, once per listing.
constexpr float kRequiredColourBonus = 1024.0f;

uint32_t BoxColour(const ColourBox& box)
{
    uint32_t colour = 0;
    for (int axis = 0; axis < 3; ++axis)
        colour = colour << 8 | RoundToByte(box.mean[axis] * 255.0f);
    return colour;
}

} // namespace

bool CountColours(const Picture& picture, GrowableArray<ColourCount>& colours)
{
    ColourCount* histogram = new (std::nothrow) ColourCount[kColourCells];
    if (!histogram)
        return false;
    for (int32_t cell = 0; cell < kColourCells; ++cell)
        histogram[cell] = {0.0f, CellColour(cell)};

    bool transparencyFound = false;
    const int64_t n = picture.pixels ? picture.PixelCount() : 0;
    for (int64_t i = 0; i < n; ++i) {
        uint32_t p = picture.pixels[i];
        const uint32_t t = p >> 24;
        if (picture.premultiplied) {
            if (t != 0) {
                transparencyFound = true;
                p = UnpremultiplyColour(p);
            }
        } else if (t >= 64) {
            transparencyFound = true;
        }
        histogram[ColourCell(p)].weight += 1.0f;
    }

    for (int32_t i = 0; i < picture.requiredColours.Count(); ++i) {
        ColourCount& cell = histogram[ColourCell(picture.requiredColours[i])];
        if (cell.weight != 0)
            cell.weight += kRequiredColourBonus;
    }

    for (int32_t cell = 0; cell < kColourCells; ++cell) {
        if (histogram[cell].weight != 0 && !colours.Append(histogram[cell]))
            break;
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
    GrowableArray<ColourCount> colours;
    const bool transparencyFound = CountColours(picture, colours);
    if (transparencyFound)
        --target;

    if (colours.Count() <= target) {
        for (int32_t i = 0; i < colours.Count(); ++i)
            picture.palette[picture.paletteSize++] = colours[i].colour;
    } else {
        ColourBox boxes[kMaxColourBoxes + 2];
        const int32_t boxCount = CutIntoBoxes(colours.Data(), colours.Count(), target, boxes);
        for (int32_t i = 0; i < boxCount; ++i)
            picture.palette[picture.paletteSize++] = BoxColour(boxes[i]);
    }

    if (transparencyFound)
        picture.palette[picture.paletteSize++] = kColourKey;
    for (int32_t i = picture.paletteSize; i < 256; ++i)
        picture.palette[i] = 0;
    picture.FreeLookupCache();
}
