#include "picture/Picture.h"

#include "picture/CandidateGroups.h"
#include "picture/ColourCells.h"
#include "picture/ErrorRows.h"
#include "picture/NearestColour.h"
#include "picture/Planes.h"
#include "picture/Rounding.h"
#include "platform/Output.h"
#include "base/ProducedBytes.h"

#include <limits>

namespace {

// The colour error a texel spreads is limited per channel; the alpha error is not.
constexpr float kColourErrorLimit = 32;
const ChannelVector kLowestSpread =
    ChannelVector::ColourAndAlpha(-kColourErrorLimit, -std::numeric_limits<float>::infinity());
const ChannelVector kHighestSpread =
    ChannelVector::ColourAndAlpha(kColourErrorLimit, std::numeric_limits<float>::infinity());

// Cache byte of a palette index: 0 means "not looked up yet", so index 0 is
// stored as 1, which means "decide again between entries 0 and 1".
constexpr uint8_t kFirstTwoEntries = 1;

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
    return NearestEntry(palette, n, colour, kColourKey);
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
        PrintOutput("Color<0\n");
        return paletteSize - 1;
    }
    return index;
}

namespace {

// The palette index of a colour that is not the key: the cached answer of its
// cell when there is a usable one, else the full lookup.
inline int IndexOf(Picture& picture, uint32_t colour)
{
    if (picture.lookupCache) {
        const uint8_t cached = picture.lookupCache[ColourCell(colour)];
        if (cached > kFirstTwoEntries && cached < picture.paletteSize)
            return cached;
    }
    return picture.PaletteIndexOf(colour);
}

// Maps every row of the picture, finding the palette index of each dithered
// colour with lookup. The two switches are fixed for a call, so each
// combination gets a loop of its own without tests for them per texel.
template <bool alphaDiffusion, bool unpremultiply, typename Lookup>
void MapRows(Picture& picture, ErrorRows& errors, Lookup& lookup, ProducedBytes* rows)
{
    // The palette's colours as floats, alpha 0, ready to be taken from a texel.
    ChannelVector entries[256];
    for (int32_t i = 0; i < picture.paletteSize && i < 256; ++i)
        entries[i] = ChannelVector::FromColour(picture.palette[i] & 0x00FFFFFFu);
    // Every key texel gets the same entry: the lookup of the key ignores the cache.
    const int keyIndex = picture.PaletteIndexOf(kColourKey);
    const int32_t width = picture.width;
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.pixels + static_cast<int64_t>(y) * width;
        uint8_t* out = picture.indices + static_cast<int64_t>(y) * width;
        ErrorRows::RowWalk walk(errors);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const ChannelVector pending = walk.Pending();
            // The alpha lane of the pending errors stays 0 without alpha
            // diffusion, since nothing is ever spread into it.
            ChannelVector texel = ChannelVector::FromColour(p) + pending;
            const float a = texel.Alpha();
            int index;
            ChannelVector spread;
            if (a >= 128) {
                index = keyIndex;
                spread = ChannelVector::AlphaOnly(a - 255);
            } else {
                const uint32_t c = (unpremultiply ? UnpremultiplyColour(p) : p) & 0x00FFFFFFu;
                if (c == kColourKey) {
                    // Key texels neither take nor pass on colour error: their
                    // colour lanes spread 0.
                    index = keyIndex;
                    spread = ChannelVector::AlphaOnly(a);
                } else if (c == kCyanKey) {
                    // Cyan cannot be a palette colour (it reads as the key), so
                    // the texel is stored as the colour one step away, and that
                    // step is not spread: it would only add up.
                    index = lookup(kStoredCyan);
                    spread = ChannelVector::AlphaOnly(a);
                } else {
                    if (unpremultiply)
                        texel = ChannelVector::FromColour(c | (p & 0xFF000000u)) + pending;
                    index = lookup(texel.RoundToColour() & 0x00FFFFFFu);
                    // The errors are taken from the unrounded sums and limited,
                    // so that where the palette cannot reach a colour the error
                    // does not wind up and break out as a far colour.
                    spread = (texel - entries[index]).Limited(kLowestSpread, kHighestSpread);
                }
            }
            walk.Spread(alphaDiffusion ? spread : spread.WithoutAlpha());
            out[x] = static_cast<uint8_t>(index);
        }
        walk.End();
        errors.NextRow();
        if (rows)
            rows->Produced(picture.indices, static_cast<size_t>(y + 1) * static_cast<size_t>(width));
    }
}

// The mapping of Picture::MapToPalette with the given lookup.
template <typename Lookup> void MapWith(Picture& picture, Lookup& lookup, ProducedBytes* rows)
{
    if (picture.paletteSize < 1 || !picture.pixels)
        return;
    DeletePlane(picture.indices);
    picture.indices = NewIndexPlane(picture.PixelCount());
    if (!picture.indices)
        return;

    // The pending errors of blue, green, red and alpha (the lanes of a colour
    // word, lowest byte first), side by side.
    ErrorRows errors(JarvisJudiceNinkeKernel(), picture.width);
    if (!errors.IsValid()) {
        // Without its error rows the level cannot be mapped; the writer
        // then fails on the missing index plane.
        DeletePlane(picture.indices);
        picture.indices = nullptr;
        return;
    }
    // With hard alpha each texel is thresholded on its own, so the alpha
    // error is neither read nor spread.
    if (picture.hardAlpha)
        picture.premultiplied ? MapRows<false, true>(picture, errors, lookup, rows)
                              : MapRows<false, false>(picture, errors, lookup, rows);
    else
        picture.premultiplied ? MapRows<true, true>(picture, errors, lookup, rows)
                              : MapRows<true, false>(picture, errors, lookup, rows);
}

} // namespace

void Picture::MapToPalette(ProducedBytes* rows)
{
    auto cached = [this](uint32_t colour) { return IndexOf(*this, colour); };
    MapWith(*this, cached, rows);
}

void Picture::MapToPaletteExactly(ProducedBytes* rows)
{
    NearestColour nearest(palette, paletteSize);
    auto exact = [&nearest](uint32_t colour) { return nearest.IndexOf(colour); };
    MapWith(*this, exact, rows);
}
