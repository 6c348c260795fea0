#include "picture/Picture.h"

#include "picture/ColourCells.h"
#include "picture/ErrorRows.h"
#include "picture/Planes.h"
#include "picture/Rounding.h"

#include <cstdio>

namespace {

// Cache byte of a palette index: 0 means "not looked up yet", so index 0 is
// stored as 1, which means "decide again between entries 0 and 1".
constexpr uint8_t kFirstTwoEntries = 1;

int32_t Difference(uint32_t a, uint32_t b, int shift)
{
    return static_cast<int32_t>(ChannelOf(a, shift)) - static_cast<int32_t>(ChannelOf(b, shift));
}

} // namespace

uint32_t UnpremultiplyColour(uint32_t colour)
{
    const uint32_t t = colour >> 24;
    if (t == 0)
        return colour;
    if (t == 255)
        return kTransparentBlack;
    const float f = static_cast<float>(1.0 / (1.0 - t / 255.0));
    const uint32_t red = RoundToByteMax255(static_cast<float>(ChannelOf(colour, 16)) * f);
    const uint32_t green = RoundToByteMax255(static_cast<float>(ChannelOf(colour, 8)) * f);
    const uint32_t blue = RoundToByteMax255(static_cast<float>(ChannelOf(colour, 0)) * f);
    return (colour & 0xFF000000u) | red << 16 | green << 8 | blue;
}

int Picture::NearestPaletteIndex(uint32_t colour, int32_t n) const
{
    if (n < 0 || n > paletteSize)
        n = paletteSize;
    for (int32_t i = 0; i < n; ++i) {
        if (palette[i] == colour)
            return i;
    }
    int best = 0;
    int32_t bestDistance = 0;
    bool found = false;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t entry = palette[i];
        if (entry == kColourKey)
            continue;
        const int32_t dr = Difference(entry, colour, 16);
        const int32_t dg = Difference(entry, colour, 8);
        const int32_t db = Difference(entry, colour, 0);
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (!found || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            found = true;
        }
    }
    return best;
}

int Picture::PaletteIndexOf(uint32_t colour)
{
    if (colour == kColourKey) {
        if (paletteSize > 0 && palette[paletteSize - 1] == kColourKey)
            return paletteSize - 1;
        return NearestPaletteIndex(colour, 256);
    }
    if (!lookupCache) {
        lookupCache = NewIndexPlane(kColourCells);
        if (!lookupCache)
            return NearestPaletteIndex(colour, 256);
    }
    uint8_t& cell = lookupCache[ColourCell(colour)];
    int index;
    if (cell == 0) {
        index = NearestPaletteIndex(colour, 256);
        cell = index == 0 ? kFirstTwoEntries : static_cast<uint8_t>(index);
    } else if (cell == kFirstTwoEntries) {
        index = NearestPaletteIndex(colour, 2);
    } else {
        index = cell;
    }
    if (index > paletteSize - 1) {
        // The text says "<0" although the index is past the end: it is kept
        // as it is because scripts that read our output look for it.
        std::printf("Color<0\n");
        return paletteSize - 1;
    }
    return index;
}

void Picture::MapToPalette()
{
    if (paletteSize < 1 || !pixels)
        return;
    DeletePlane(indices);
    indices = NewIndexPlane(PixelCount());
    if (!indices)
        return;

    const DiffusionKernel& kernel = JarvisJudiceNinkeKernel();
    ErrorRows alphaError(kernel, width);
    ErrorRows redError(kernel, width);
    ErrorRows greenError(kernel, width);
    ErrorRows blueError(kernel, width);
    if (!alphaError.IsValid() || !redError.IsValid() || !greenError.IsValid() || !blueError.IsValid()) {
        // Without its error rows the level cannot be mapped; the writer
        // then fails on the missing index plane.
        DeletePlane(indices);
        indices = nullptr;
        return;
    }
    // With hard alpha each texel is thresholded on its own, so the alpha
    // error is neither read nor spread.
    const bool alphaDiffusion = !hardAlpha;
    const bool unpremultiply = premultiplied;

    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<int64_t>(y) * width;
        uint8_t* out = indices + static_cast<int64_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            float a = static_cast<float>(p >> 24);
            if (alphaDiffusion)
                a += alphaError.At(x);
            uint32_t c;
            if (a >= 128) {
                if (alphaDiffusion)
                    alphaError.Diffuse(x, a - 255);
                c = kColourKey;
            } else {
                if (alphaDiffusion)
                    alphaError.Diffuse(x, a);
                c = (unpremultiply ? UnpremultiplyColour(p) : p) & 0x00FFFFFFu;
            }

            int index;
            if (c == kColourKey) {
                // Key texels neither take nor pass on colour error.
                index = PaletteIndexOf(c);
            } else {
                const float red = static_cast<float>(ChannelOf(c, 16)) + redError.At(x);
                const float green = static_cast<float>(ChannelOf(c, 8)) + greenError.At(x);
                const float blue = static_cast<float>(ChannelOf(c, 0)) + blueError.At(x);
                index = PaletteIndexOf(RoundToByte(red) << 16 | RoundToByte(green) << 8 | RoundToByte(blue));
                const uint32_t entry = palette[index];
                redError.Diffuse(x, red - static_cast<float>(ChannelOf(entry, 16)));
                greenError.Diffuse(x, green - static_cast<float>(ChannelOf(entry, 8)));
                blueError.Diffuse(x, blue - static_cast<float>(ChannelOf(entry, 0)));
            }
            out[x] = static_cast<uint8_t>(index);
        }
        if (alphaDiffusion)
            alphaError.NextRow();
        redError.NextRow();
        greenError.NextRow();
        blueError.NextRow();
    }
}
