#include "GoldenPicture.h"

#include "picture/Picture.h"
#include "picture/Planes.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/SortPalette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// golden64.expected holds the palette and the index plane of every mip level
// that a PAC conversion of the golden picture must carry. It was not taken
// from this code: tests/fixtures/palette/reference_model.py computes it from
// the written rules with its own emulation of single precision, and the
// values checked by hand below agree with it.
std::vector<uint8_t> ReadExpected()
{
    std::ifstream in(std::string(TEXFORGE_FIXTURES) + "/palette/golden64.expected", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes.at(offset + i);
    return static_cast<int32_t>(value);
}

void LoadGolden(Picture& picture)
{
    picture.Free();
    picture.width = picture.height = kGoldenSize;
    picture.pixels = NewColourPlane(picture.PixelCount());
    ASSERT_NE(picture.pixels, nullptr);
    for (int y = 0; y < kGoldenSize; ++y) {
        for (int x = 0; x < kGoldenSize; ++x)
            picture.pixels[y * kGoldenSize + x] = GoldenPixel(x, y);
    }
    picture.alphaIsOpacity = true;
    picture.premultiplied = false;
    picture.paletteSize = 0;
}

// The steps a PAC writer takes for a picture without a palette.
void GivePalette(Picture& picture)
{
    picture.UseTransparency();
    BuildPalette(picture);
    SortPalette(picture);
    picture.FreeLookupCache();
}

TEST(GoldenPicture, HandCheckedValues)
{
    Picture picture;
    LoadGolden(picture);
    GivePalette(picture);
    ASSERT_EQ(picture.paletteSize, 256); // 8 fixed + 247 boxes + key, no two equal
    EXPECT_EQ(picture.palette[0], 0xFFFFFFu);
    // Brightness 510: yellow (the larger word) before the key, then the fixed
    // near-magenta (508); black last.
    EXPECT_EQ(picture.palette[9], 0xFFFF00u);
    EXPECT_EQ(picture.palette[10], kColourKey);
    EXPECT_EQ(picture.palette[11], 0xFE00FEu);
    EXPECT_EQ(picture.palette[255], 0x000000u);
    // Every gradient cell has blue 0x40, so boxes of gradient cells only have
    // blue 0x40 as their mean.
    EXPECT_EQ(picture.palette[254], 0x080440u);
    EXPECT_EQ(picture.palette[252], 0x1C0440u);

    picture.MapToPalette();
    auto at = [&](int x, int y) { return picture.indices[y * kGoldenSize + x]; };
    // Top row, errors 7/48 and 5/48 from the left only:
    // (0,0) (0,0,64): nearest 080440 (d 80), error (-8,-4,0).
    // (1,0) (4,0,64) + 7/48 (-8,-4) = (2.83,-0.58) -> (3,0,64), same cell.
    // (2,0) (8,0) + 5/48 (-8,-4) + 7/48 (-5.17,-4.58) = (6.41,-1.09) -> (6,0,64).
    // (3,0) (12,0) + 5/48 (-5.17,-4.58) + 7/48 (-1.59,-5.09) = (11.23,-1.22)
    //       -> (11,0,64): new cell, 080440 (d 25) before 1C0440 (d 305).
    // (4,0) (16,0) + 5/48 (-1.59,-5.09) + 7/48 (3.23,-5.22) = (16.31,-1.29)
    //       -> (16,0,64): 080440 (d 80) before 1C0440 (d 160).
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(at(x, 0), 254) << x;
    // The transparent block and the opaque magenta patch take the key.
    for (int y = 8; y < 24; ++y) {
        for (int x = 40; x < 56; ++x)
            EXPECT_EQ(at(x, y), 10) << x << "," << y;
    }
    for (int y = 56; y < 64; ++y) {
        for (int x = 16; x < 24; ++x)
            EXPECT_EQ(at(x, y), 10) << x << "," << y;
    }
    // Soft edge, first row: transparency t = (x - 40) x 16 plus 7/48 and 5/48
    // of the two errors to the left (the rows above carry none):
    // x 40..46: 0, 16, 34.3, 54.7, 75.6, 96.7, 118.0 -> opaque;
    // x 47: 112 + 17.2 + 10.1 = 139.3 -> key, error -115.7;
    // x 48: 128 - 16.9 + 12.3 = 123.4 -> opaque; x 49: 144 + 18.0 - 12.1 = 149.9 -> key.
    for (int x = 40; x < 47; ++x)
        EXPECT_NE(at(x, 24), 10) << x;
    EXPECT_EQ(at(47, 24), 10);
    EXPECT_NE(at(48, 24), 10);
    EXPECT_EQ(at(49, 24), 10);
}

TEST(GoldenPicture, PaletteAndEveryLevelMatchTheReferenceModel)
{
    const std::vector<uint8_t> expected = ReadExpected();
    ASSERT_FALSE(expected.empty());

    Picture picture;
    LoadGolden(picture);
    GivePalette(picture);

    const int32_t paletteSize = Int32At(expected, 0);
    ASSERT_EQ(picture.paletteSize, paletteSize);
    for (int32_t i = 0; i < paletteSize; ++i)
        EXPECT_EQ(picture.palette[i], static_cast<uint32_t>(Int32At(expected, 4 + 4 * i))) << "entry " << i;
    size_t offset = 4 + 4 * static_cast<size_t>(paletteSize);

    int levels = 0;
    do {
        picture.MapToPalette();
        ASSERT_NE(picture.indices, nullptr);
        ASSERT_EQ(picture.width, Int32At(expected, offset));
        ASSERT_EQ(picture.height, Int32At(expected, offset + 4));
        offset += 8;
        const size_t count = static_cast<size_t>(picture.PixelCount());
        ASSERT_LE(offset + count, expected.size());
        const std::vector<uint8_t> want(expected.begin() + offset, expected.begin() + offset + count);
        const std::vector<uint8_t> got(picture.indices, picture.indices + count);
        EXPECT_EQ(got, want) << "level " << levels << " (" << picture.width << " x " << picture.height << ")";
        offset += count;
        ++levels;
    } while (picture.HalveMip());
    EXPECT_EQ(levels, 6);
    EXPECT_EQ(offset, expected.size());
}

} // namespace
