#pragma once

#include <cstdint>

// Colour words are 0xTTRRGGBB: blue in bits 0-7, green 8-15, red 16-23 and
// the alpha byte in 24-31. The alpha byte holds opacity (255 = opaque) when a
// picture's alphaIsOpacity is set, transparency (0 = opaque) when it is clear.
constexpr uint32_t kColourKey = 0x00FF00FF;        // magenta: the palette entry of transparent texels
constexpr uint32_t kCyanKey = 0x0000FFFF;          // accepted in source palettes, rewritten to magenta
constexpr uint32_t kTransparentBlack = 0xFF000000; // a key texel expanded to a colour
constexpr uint32_t kStoredCyan = 0x0000FEFE;       // what an opaque cyan texel is mapped as

// The channel at shift (0 blue, 8 green, 16 red, 24 alpha).
inline uint32_t ChannelOf(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

// The 4-bit value the grey test compares channels by: min(15, (value + 8) >> 4).
// It decides which PAA layout a picture gets, so it stays as it always was;
// the 4:4:4:4 writer packs by its own nearest-field rule.
inline uint32_t RoundToNibble(uint32_t value)
{
    const uint32_t rounded = (value + 8) >> 4;
    return rounded > 15 ? 15 : rounded;
}

// Channel by channel: a * x + b * (1 - x), rounded half to even.
uint32_t LerpColour(uint32_t a, uint32_t b, float x);

// Rounded channel averages of two and four colours, as the resampling takes them.
uint32_t Average2(uint32_t a, uint32_t b);
uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// Average4 with red, green and blue weighted by each colour's opacity (read
// from the alpha byte by the convention given) and rounded to nearest; the
// plain Average4 when none of the four has any opacity.
uint32_t Average4ByOpacity(uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool alphaIsOpacity);

// A premultiplied colour (transparency in its alpha byte) with its colour
// channels divided by its opacity.
uint32_t UnpremultiplyColour(uint32_t colour);
