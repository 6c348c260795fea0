#include "TestSupport.h"
#include "formats/interchange/Tga.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

namespace {

const std::vector<uint32_t> kSixPixels = {0xFF000001, 0x80000002, 0x00000003, 0x11223344, 0x55667788, 0x99AABBCC};

// Loads bytes written to a file; returns the load result.
int LoadBytes(const std::vector<uint8_t>& bytes, Picture& picture)
{
    TempDir dir;
    WriteBytes(dir / "p.tga", bytes);
    return picture.Load(dir / "p.tga");
}

TEST(TgaRead, BottomFirstAndTopFirstFilesLoadIdentically)
{
    Picture top, bottom;
    ASSERT_EQ(LoadBytes(MakeTga32(3, 2, kSixPixels, 0x28), top), 0);
    ASSERT_EQ(LoadBytes(MakeTga32(3, 2, kSixPixels, 0x08), bottom), 0);
    EXPECT_EQ(std::vector<uint32_t>(top.pixels, top.pixels + 6), kSixPixels);
    EXPECT_EQ(std::vector<uint32_t>(bottom.pixels, bottom.pixels + 6), kSixPixels);
    EXPECT_TRUE(top.alphaIsOpacity);
    EXPECT_FALSE(top.premultiplied);
}

TEST(TgaRead, IdFieldIsSkipped)
{
    std::vector<uint8_t> bytes = MakeTga32(3, 2, kSixPixels);
    bytes[0] = 255;
    bytes.insert(bytes.begin() + 18, 255, 0xAB);
    Picture picture;
    ASSERT_EQ(LoadBytes(bytes, picture), 0);
    EXPECT_EQ(picture.pixels[5], kSixPixels[5]);
}

TEST(TgaRead, RefusedHeaders)
{
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"colour map type 1", 1, 1}, {"colour-mapped image", 2, 1}, {"grey image", 2, 3},
        {"RLE colour-mapped", 2, 9}, {"RLE true-colour", 2, 10},    {"RLE grey", 2, 11},
        {"colour map entry", 3, 1},  {"colour map length", 5, 1},   {"colour map entry size", 7, 24},
        {"x origin", 8, 1},          {"y origin", 11, 1},           {"depth 8", 16, 8},
        {"alpha bits 0", 17, 0x20},  {"alpha bits 15", 17, 0x2F},   {"right to left", 17, 0x38},
        {"interleaved", 17, 0x68},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = MakeTga32(3, 2, kSixPixels);
        bytes[c.offset] = c.value;
        Picture picture;
        EXPECT_EQ(LoadBytes(bytes, picture), -1) << c.what;
        EXPECT_EQ(picture.pixels, nullptr) << c.what;
    }
}

TEST(TgaRead, OtherDepthsPassTheHeaderButNeverLoad)
{
    for (const uint8_t descriptor : {uint8_t{0x00}, uint8_t{0x20}}) {
        std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, descriptor, 1, 2, 3, 4, 5, 6};
        int width = 0, height = 0, depth = 0;
        TempDir dir;
        WriteBytes(dir / "p.tga", bytes);
        uint32_t* buffer = ReadTgaFile(dir / "p.tga", width, height, depth);
        EXPECT_NE(buffer, nullptr);
        EXPECT_EQ(depth, 24);
        delete[] buffer;
        Picture picture;
        EXPECT_EQ(picture.Load(dir / "p.tga"), -1);
        EXPECT_EQ(picture.pixels, nullptr); // never a plane too small for its size
    }
}

TEST(TgaRead, TruncatedFilesAndEmptyImagesFailCleanly)
{
    const std::vector<uint8_t> whole = MakeTga32(3, 2, kSixPixels);
    for (size_t size = 0; size < whole.size(); ++size) {
        Picture picture;
        EXPECT_EQ(LoadBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + size), picture), -1) << size;
    }
    Picture empty;
    EXPECT_EQ(LoadBytes(MakeTga32(0, 5, {}), empty), -1);
    Picture huge; // claims 65535 x 65535 but holds six pixels
    std::vector<uint8_t> bytes = whole;
    bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0xFF;
    EXPECT_EQ(LoadBytes(bytes, huge), -1);
    Picture missing;
    EXPECT_EQ(missing.Load("/nonexistent/p.tga"), -1);
}

TEST(TgaWrite, WriteThenReadGivesTheSameWords)
{
    TempDir dir;
    ASSERT_EQ(WriteTgaFile(dir / "w.tga", 3, 2, kSixPixels.data()), 0);
    const std::vector<uint8_t> bytes = ReadBytes(dir / "w.tga");
    ASSERT_EQ(bytes.size(), 18u + 4 * 6);
    EXPECT_EQ(bytes, MakeTga32(3, 2, kSixPixels, 0x28));
    Picture picture;
    ASSERT_EQ(picture.Load(dir / "w.tga"), 0);
    EXPECT_EQ(std::vector<uint32_t>(picture.pixels, picture.pixels + 6), kSixPixels);
}

TEST(TgaWrite, EdgesBeyondTheHeaderFieldsFail)
{
    TempDir dir;
    const uint32_t pixel = 0;
    EXPECT_EQ(WriteTgaFile(dir / "w.tga", 65536, 1, &pixel), -1);
    EXPECT_FALSE(FileExists(dir / "w.tga"));
}

} // namespace
