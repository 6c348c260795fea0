#pragma once

#include <cstdint>
#include <vector>

class Picture;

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

// Makes picture the golden picture, as the TGA reader would load it.
void MakeGoldenPicture(Picture& picture);

// A palettised texture as plain data: the palette and the index plane of every
// mip level, largest first.
struct IndexedLevel {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> indices; // rows top first
};
struct IndexedTexture {
    std::vector<uint32_t> palette; // entries 0x00RRGGBB
    std::vector<IndexedLevel> levels;
};

// golden64.expected: what a PAC conversion of the golden picture must carry.
// It was not taken from this code: tests/fixtures/palette/reference_model.py
// computes it from the written rules with its own emulation of single
// precision. The test fails when the file is missing or malformed.
IndexedTexture ReadGoldenExpected();

// The palette and every LZSS level of a PAC file, parsed independently of the
// converter's reader and unpacked; the test fails when the file is not such a
// file.
IndexedTexture UnpackPac(const std::vector<uint8_t>& file);

// Compares palette entry by entry and level by level.
void ExpectSameTexture(const IndexedTexture& actual, const IndexedTexture& expected);
