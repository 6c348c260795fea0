#pragma once

#include <cstdint>

// The 64 x 64 golden picture, opacity convention as read from a TGA file:
// red and green gradients over constant blue (a uniform grid of 5:5:5 cells,
// so that many boxes are translated copies of each other), a fully transparent block with a soft
// edge below it, pairs of colours sharing a 5:5:5 cell and a patch of opaque
// magenta. tests/fixtures/palette/reference_model.py builds the same picture.
constexpr int kGoldenSize = 64;

inline uint32_t GoldenPixel(int x, int y)
{
    uint32_t r = x * 4, g = y * 4, b = 0x40, a = 255;
    if (x >= 40 && x < 56 && y >= 8 && y < 24)
        a = 0;
    else if (x >= 40 && x < 56 && y >= 24 && y < 32)
        a = 255 - (x - 40) * 16;
    if (y >= 56 && x < 16) {
        const bool even = x % 2 == 0;
        r = even ? 0x30 : 0x35;
        g = even ? 0xA0 : 0xA6;
        b = even ? 0xC0 : 0xC7;
    }
    if (y >= 56 && x >= 16 && x < 24) {
        r = 0xFF;
        g = 0x00;
        b = 0xFF;
    }
    return a << 24 | r << 16 | g << 8 | b;
}
