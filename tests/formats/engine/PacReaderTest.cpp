/*
 * Checks which PAC layouts the reader takes and which it refuses. The tests put files together
 * from an optional tag, a palette and one level of indices, packed either with LZSS or as runs,
 * and pass them to LoadBytes. Accepted files must give back the shared indices and palette
 * exactly, while refused ones must leave the picture without indices.
 */
#include "EngineFiles.h"
#include "PictureSupport.h"
#include "SameBytes.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The width and height differ, so a reader that swaps them fails the size checks.
const Bytes kIndices = {0, 1, 2, 2, 2, 2, 1, 0, 3, 3, 3, 3}; // 4 x 3
const std::vector<uint32_t> kPalette = {0x00FF00FF, 0x00102030, 0x00FFFFFF, 0x00000000};

// These two words precede an LZSS level. A run-length level has its width and height in that
// place, so they are what tells the two packings apart.
FileBytes Marker()
{
    return FileBytes().Word(1234).Word(8765);
}

TEST(PacReader, AcceptedLayouts)
{
    const Bytes lzss = Marker().Level(4, 3, Lzss(kIndices)).bytes;
    const Bytes rle = FileBytes().Level(4, 3, Rle(kIndices)).bytes;
    // The packed size of 999 is far more than the level holds and must not matter. The three stray
    // bytes after a level are too few for another one, so loading succeeds only if reading stops
    // after the first.
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"tag, lzss level, end", FileBytes().Tag("CGVA", {1, 2, 3, 4}).Palette(kPalette).Bytes(lzss).EndMarker().bytes},
        {"no tag", FileBytes().Palette(kPalette).Bytes(lzss).EndMarker().bytes},
        {"several tags, one empty",
         FileBytes().Tag("ABCD", {}).Tag("CGVA", {1, 2, 3, 4}).Tag("ZZZZ", {5}).Palette(kPalette).Bytes(lzss).bytes},
        {"run-length level", FileBytes().Tag("CGVA", {1, 2, 3, 4}).Palette(kPalette).Bytes(rle).EndMarker().bytes},
        {"ends after the first level", FileBytes().Palette(kPalette).Bytes(lzss).bytes},
        {"later levels not read", FileBytes().Palette(kPalette).Bytes(lzss).Bytes({1, 2, 3}).bytes},
        {"wrong packed size",
         FileBytes().Palette(kPalette).Bytes(Marker().Word(4).Word(3).Int24(999).Bytes(Lzss(kIndices)).bytes).bytes},
    };
    for (const auto& [name, bytes] : files) {
        Picture picture;
        // Both flags start as true to show that loading clears one and leaves the other alone.
        picture.hardAlpha = true;
        picture.alphaIsOpacity = true;
        ASSERT_EQ(LoadBytes(picture, bytes, "in.pac"), 0) << name;
        EXPECT_EQ(picture.width, 4);
        EXPECT_EQ(picture.height, 3);
        EXPECT_EQ(std::vector<uint32_t>(picture.palette, picture.palette + picture.paletteSize), kPalette);
        ASSERT_NE(picture.indices, nullptr);
        ExpectSameBytes(Bytes(picture.indices, picture.indices + 12), kIndices) << name;
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_TRUE(picture.premultiplied);
        EXPECT_FALSE(picture.alphaIsOpacity);
        EXPECT_TRUE(picture.hardAlpha); // left as it was
    }
}

TEST(PacReader, PaletteCountLimit)
{
    std::vector<uint32_t> colours(257);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint32_t>(i * 0x010203);
    const Bytes level = Marker().Level(4, 3, Lzss(kIndices)).bytes;
    Picture picture;

    ASSERT_EQ(
        LoadBytes(picture, FileBytes().Palette({colours.begin(), colours.end() - 1}).Bytes(level).bytes, "256.pac"), 0);
    EXPECT_EQ(picture.paletteSize, 256);
    // The file keeps three bytes per colour. 255 x 0x010203 is 0x010100FD, so the top byte is lost
    // and 0x0100FD comes back.
    EXPECT_EQ(picture.palette[255], (255u * 0x010203) & 0xFFFFFF);

    EXPECT_EQ(LoadBytes(picture, FileBytes().Palette(colours).Bytes(level).bytes, "257.pac"), -1);
}

TEST(PacReader, RefusedFiles)
{
    Bytes badSum = Lzss(kIndices);
    badSum[badSum.size() - 4] ^= 1;
    // A run's control byte has its high bit set and holds the count less one in the other seven.
    // 0x8C therefore stands for 13 texels where the plane has 12, and 0x83 for only 4. The 60000 x
    // 60000 level has 3.6 billion texels, beyond a signed 32-bit count, with data for 128.
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"empty", {}},
        {"only a palette", FileBytes().Palette(kPalette).bytes},
        {"altered checksum", FileBytes().Palette(kPalette).Bytes(Marker().Level(4, 3, badSum).bytes).bytes},
        {"run past the plane", FileBytes().Palette(kPalette).Level(4, 3, {0x8C, 0}).bytes},
        {"runs end early", FileBytes().Palette(kPalette).Level(4, 3, {0x83, 1}).bytes},
        {"tag length 2^31",
         FileBytes().Bytes({'G', 'G', 'A', 'T', 'C', 'G', 'V', 'A'}).Int32(0x80000000).Palette(kPalette).bytes},
        {"truncated tag", FileBytes().Bytes({'G', 'G', 'A', 'T', 'C', 'G'}).bytes},
        {"huge run-length level", FileBytes().Palette(kPalette).Level(60000, 60000, {0xFF, 0}).bytes},
    };
    for (const auto& [name, bytes] : files) {
        Picture picture;
        EXPECT_EQ(LoadBytes(picture, bytes, "bad.pac"), -1) << name;
        EXPECT_EQ(picture.indices, nullptr) << name;
    }
}

} // namespace
