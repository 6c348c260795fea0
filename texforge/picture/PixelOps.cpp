/*
 * Turns palette indices into colour words and draws summaries from them. Expand builds the colour
 * plane that AverageColour sums, while IsGrey judges whatever plane is already there. The flags
 * Expand sets decide how AverageColour reads alpha and weights colours.
 */
#include "picture/Picture.h"

#include "picture/Planes.h"
#include "picture/Rounding.h"

void Picture::ReplaceCyanKey()
{
    for (int32_t i = 0; i < paletteSize; ++i) {
        if (palette[i] == kCyanKey)
            palette[i] = kColourKey;
    }
}

void Picture::Expand()
{
    // An existing colour plane wins over the indices, so repeated calls cost nothing.
    if (!indices || pixels)
        return;
    const int64_t n = PixelCount();
    pixels = NewColourPlane(n);
    if (!pixels)
        return;
    // Runs only after the allocation succeeded, so a failed Expand leaves the palette as it was.
    ReplaceCyanKey();
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t colour = palette[indices[i]];
        pixels[i] = (colour == kColourKey || colour == kCyanKey) ? kTransparentBlack : colour;
    }
    premultiplied = true;
    alphaIsOpacity = false;
}

bool Picture::IsGrey() const
{
    // Being const, this cannot expand: a picture with only indices also counts as grey.
    if (!pixels)
        return true;
    const int64_t n = PixelCount();
    for (int64_t i = 0; i < n; ++i) {
        // Channels are compared after rounding, so slight tints pass; alpha is ignored.
        const uint32_t red = RoundToNibble(ChannelOf(pixels[i], 16));
        if (RoundToNibble(ChannelOf(pixels[i], 8)) != red || RoundToNibble(ChannelOf(pixels[i], 0)) != red)
            return false;
    }
    return true;
}

uint32_t Picture::AverageColour()
{
    Expand();
    const int64_t n = PixelCount();
    double sumOpacity = 0, sumRed = 0, sumGreen = 0, sumBlue = 0;
    if (pixels) {
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t p = pixels[i];
            const uint32_t alpha = p >> 24;
            const uint32_t opacity = alphaIsOpacity ? alpha : 255 - alpha;
            sumOpacity += opacity;
            // Each colour counts by its opacity: a straight colour is weighted
            // here, a premultiplied one carries its weight already.
            if (premultiplied) {
                sumRed += ChannelOf(p, 16);
                sumGreen += ChannelOf(p, 8);
                sumBlue += ChannelOf(p, 0);
            } else {
                const float w = static_cast<float>(opacity * (1.0 / 255));
                sumRed += static_cast<float>(ChannelOf(p, 16)) * w;
                sumGreen += static_cast<float>(ChannelOf(p, 8)) * w;
                sumBlue += static_cast<float>(ChannelOf(p, 0)) * w;
            }
        }
    }
    // Also catches a missing or empty plane, before the divisions below.
    if (sumOpacity <= 0)
        return kTransparentBlack;
    // Straight reds 200 at opacity 255 and 90 at opacity 0 sum to 200 with k = 1, so red stays
    // 200; alpha is 127.5, rounded to 128. The result's alpha is opacity under either convention.
    const double k = 255 / sumOpacity;
    const uint32_t alpha = RoundToByteMax255(static_cast<float>(sumOpacity / static_cast<double>(n)));
    const uint32_t red = RoundToByteMax255(static_cast<float>(k * sumRed));
    const uint32_t green = RoundToByteMax255(static_cast<float>(k * sumGreen));
    const uint32_t blue = RoundToByteMax255(static_cast<float>(k * sumBlue));
    return alpha << 24 | red << 16 | green << 8 | blue;
}

void Picture::UpdateAverageColour()
{
    averageColour = AverageColour();
}

uint32_t LerpColour(uint32_t a, uint32_t b, float x)
{
    const float y = 1 - x;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // x is the share of a: bytes a = 200, b = 100 with x = 0.25 give 125.
        const float mixed = static_cast<float>(ChannelOf(b, shift)) * y + static_cast<float>(ChannelOf(a, shift)) * x;
        result |= (static_cast<uint32_t>(RoundHalfEven(mixed)) & 0xFF) << shift;
    }
    return result;
}
