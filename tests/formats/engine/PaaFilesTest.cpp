/*
 * Checks PAA textures in both directions. The writing tests paint a small picture, save it, and
 * compare either the raw bytes or the parts that ParsePaa splits the file into. The reading tests
 * assemble files field by field with FileBytes and hand them to LoadBytes, which allows layouts
 * and damage that saving a picture would not give. The last test joins both halves by reading back
 * what was written. Writing alters the picture it is given, down to its size and alpha meaning, so
 * later checks compare with the painting function or fixed values, not with the picture.
 */
#include "EngineFiles.h"
#include "PictureSupport.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "formats/PictureFiles.h"
#include "formats/engine/Paa.h"
#include "formats/stream/ByteSink.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Grey128(int, int)
{
    return 0xFF808080;
}
// Red follows x and green follows y, so swapped or shifted texels show up as wrong colours. The
// products wrap at 256: x = 20 gives 260, which leaves red at 4. Blue stays at 0x40 and alpha at
// 255.
uint32_t Colourful(int x, int y)
{
    return 0xFF000000u | uint32_t(x * 13 & 0xFF) << 16 | uint32_t(y * 29 & 0xFF) << 8 | 0x40;
}

// A picture with equal red, green and blue is saved under the magic 0x8080, with a grey and an
// alpha byte per texel and no average colour tag.
TEST(PaaWriter, TwoByTwoGreyFile)
{
    TempDir dir;
    Picture picture;
    PaintPixels(picture, 2, 2, Grey128, Alpha::Opacity);
    ASSERT_EQ(SavePicture(picture, dir / "grey.paa"), 0);
    // After the magic come an empty palette, the two edges and a 24-bit packed size of 9. The
    // packed bytes are flags 0x03 for two literals, 0x80 and 0xFF, then a reference of distance 2
    // and length 6 that repeats them for the other three texels. The checksum adds the bytes as
    // signed: 4 x (-128 - 1) = -516, stored low byte first as FC FD FF FF. Six zero bytes close
    // the file.
    ExpectSameBytes(ReadBytes(dir / "grey.paa"),
                    (Bytes{0x80, 0x80, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x09, 0x00, 0x00, 0x03, 0x80,
                           0xFF, 0x02, 0x03, 0xFC, 0xFD, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(PaaWriter, ColourFileCarriesAverageColourTag)
{
    TempDir dir;
    Picture picture;
    PaintPixels(
        picture, 2, 2, [](int x, int) { return x ? 0xFF0000FFu : 0xFFFF0000u; }, Alpha::Opacity);
    ASSERT_EQ(SavePicture(picture, dir / "c.paa"), 0);
    const ParsedTexture file = ParsePaa(ReadBytes(dir / "c.paa"));
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.magic, 0x4444u);
    EXPECT_EQ(file.tagNames, (std::vector<uint32_t>{0x41564743}));
    // Red and blue each cover half of the texels, so both channels average 127.5 and are rounded
    // up to 0x80.
    EXPECT_EQ(file.tagValues, (std::vector<uint32_t>{0xFF800080}));
    EXPECT_TRUE(file.palette.empty());
    ASSERT_EQ(file.levels.size(), 1u);
    // Red becomes the word 0xFF00 and blue 0xF00F, four bits each for alpha, red, green and blue,
    // stored low byte first.
    ExpectSameBytes(file.levels[0].packed, Lzss({0x00, 0xFF, 0x0F, 0xF0, 0x00, 0xFF, 0x0F, 0xF0}));
}

TEST(PaaWriter, TransparencyIsWrittenAsOpacity)
{
    Picture picture;
    // 0xFF: fully transparent
    PaintPixels(
        picture, 2, 2, [](int x, int) { return x ? 0xFF112233u : 0x00112233u; }, Alpha::Transparency);
    ByteBuffer out;
    ASSERT_EQ(WritePaa4444(picture, out), 0);
    // The writer turns the alpha round in the picture itself and records that in the flag. Alpha 0
    // therefore ends up as the nibble F in the words 0xF123 below, and alpha 0xFF as the 0 in
    // 0x0123.
    EXPECT_TRUE(picture.alphaIsOpacity);
    const ParsedTexture file = ParsePaa(Bytes(out.Data(), out.Data() + out.Size()));
    ASSERT_EQ(file.levels.size(), 1u);
    ExpectSameBytes(file.levels[0].packed, Lzss({0x23, 0xF1, 0x23, 0x01, 0x23, 0xF1, 0x23, 0x01}));
}

TEST(PaaWriter, MipChainLengths)
{
    // Halving goes on only while both edges are even and stops before an edge of 1. 256 x 256 ends
    // at 2 x 2, 96 x 64 ends at 3 x 2 because 3 is odd, and 5 x 8 is never halved.
    const struct {
        int width, height;
        std::vector<int> widths;
    } cases[] = {
        {256, 256, {256, 128, 64, 32, 16, 8, 4, 2}},
        {96, 64, {96, 48, 24, 12, 6, 3}},
        {5, 8, {5}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        Picture picture;
        PaintPixels(picture, c.width, c.height, Colourful, Alpha::Opacity);
        ASSERT_EQ(SavePicture(picture, dir / "m.paa"), 0);
        const ParsedTexture file = ParsePaa(ReadBytes(dir / "m.paa"));
        ASSERT_TRUE(file.ok);
        std::vector<int> widths;
        for (const LevelRecord& level : file.levels) {
            widths.push_back(level.width);
            // Multiplying crosswise compares the proportions without rounding: for the 3 x 2 level
            // of 96 x 64 both sides are 192.
            EXPECT_EQ(level.height * c.width, level.width * c.height);
        }
        EXPECT_EQ(widths, c.widths);
        // The levels are halved in the picture itself, which is left at the size of the last one.
        // That is why each case paints a new picture.
        EXPECT_EQ(picture.width, c.widths.back());
    }
}

TEST(PaaWriter, FailsCleanly)
{
    TempDir dir;
    Picture picture;
    PaintPixels(picture, 2, 2, Grey128, Alpha::Opacity);
    // The missing folder must not be created on the way to the failure.
    EXPECT_EQ(SavePicture(picture, dir / "missing/x.paa"), -1);
    EXPECT_FALSE(FileExists(dir / "missing"));

    // An edge the 16-bit field cannot hold fails instead of being cut short.
    PaintPixels(picture, 65536, 1, Grey128, Alpha::Opacity);
    EXPECT_EQ(WriteDestination(dir / "wide.paa", -1, [&](ByteSink& out) { return WritePaa88(picture, out); }), -1);
    EXPECT_FALSE(FileExists(dir / "wide.paa"));
}

// ---------------------------------------------------------------- reading

std::vector<uint8_t> Words(const std::vector<uint16_t>& words)
{
    Bytes bytes;
    // Low byte first, as the file stores its words: 0xF00F becomes 0F F0.
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

// Four texels of a 2 x 2 level. 0x1234 has a different value in each nibble, so fields taken in
// the wrong order cannot go unnoticed.
const std::vector<uint16_t> kLevel = {0xF00F, 0xFFFF, 0x1234, 0x0000};

TEST(PaaReader, AcceptedLayouts)
{
    const Bytes level = Lzss(Words(kLevel));
    // The same level is wrapped in different ways, and each must give the same picture. Without a
    // magic the words are still read as 4:4:4:4. The tag of 70000 bytes needs more than 16 bits of
    // its length field. The last file states a packed size of 3, less than the checksum alone
    // takes, so the reader must find the end of the data by unpacking.
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"magic and tag",
         FileBytes().Word(0x4444).Tag("CGVA", {1, 2, 3, 4}).Palette({}).Level(2, 2, level).EndMarker().bytes},
        {"no magic, tag first", FileBytes().Tag("CGVA", {1, 2, 3, 4}).Palette({}).Level(2, 2, level).bytes},
        {"no magic, palette first", FileBytes().Palette({}).Level(2, 2, level).bytes},
        {"palette colours skipped", FileBytes().Word(0x4444).Palette({1, 2, 3}).Level(2, 2, level).bytes},
        {"several tags, one empty", FileBytes()
                                        .Word(0x4444)
                                        .Tag("ABCD", {})
                                        .Tag("CGVA", {9, 9, 9, 9})
                                        .Tag("XXXX", Bytes(70000, 1))
                                        .Palette({})
                                        .Level(2, 2, level)
                                        .bytes},
        {"wrong packed size", FileBytes().Word(0x4444).Palette({}).Word(2).Word(2).Int24(3).Bytes(level).bytes},
    };
    for (const auto& [name, bytes] : files) {
        Picture picture;
        // Stale values from an earlier picture, which loading has to clear.
        picture.paletteSize = 5;
        picture.hardAlpha = true;
        ASSERT_EQ(LoadBytes(picture, bytes, "in.paa"), 0) << name;
        EXPECT_EQ(picture.width, 2);
        EXPECT_EQ(picture.height, 2);
        EXPECT_EQ(picture.paletteSize, 0);
        EXPECT_EQ(picture.indices, nullptr);
        EXPECT_TRUE(picture.alphaIsOpacity);
        EXPECT_FALSE(picture.premultiplied);
        EXPECT_FALSE(picture.hardAlpha);
        ASSERT_NE(picture.pixels, nullptr);
        // Fields widen by replication, n * 17 (they used to read as n * 16).
        EXPECT_EQ(std::vector<uint32_t>(picture.pixels, picture.pixels + 4),
                  (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0x11223344, 0}))
            << name;
    }
}

// Under the magic 0x8080 the high byte of a word is alpha and the low byte is the grey for all
// three channels: 0x1234 reads as 0x12343434.
TEST(PaaReader, AlphaGreyLayout)
{
    Picture picture;
    ASSERT_EQ(LoadBytes(picture, FileBytes().Word(0x8080).Palette({}).Level(2, 2, Lzss(Words(kLevel))).bytes, "g.paa"),
              0);
    EXPECT_EQ(std::vector<uint32_t>(picture.pixels, picture.pixels + 4),
              (std::vector<uint32_t>{0xF00F0F0F, 0xFFFFFFFF, 0x12343434, 0}));
}

TEST(PaaReader, RefusedFiles)
{
    const Bytes level = Lzss(Words(kLevel));
    Bytes badSum = level;
    badSum.back() ^= 0x40;
    // Each file has one fault in an otherwise plausible layout. The lengths 2^31 and -4 would be
    // negative in a signed 32-bit number, and the tag of 40 bytes has only an empty palette after
    // it. The 2 x 3 level needs 12 bytes but its data unpacks to 8. The 65535 x 65535 level would
    // take over 8 GB, more than a 32-bit size can count.
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"empty", {}},
        {"altered checksum", FileBytes().Word(0x4444).Palette({}).Level(2, 2, badSum).bytes},
        {"palette count 257", FileBytes().Word(0x4444).Word(257).Bytes(Bytes(257 * 3, 0)).Level(2, 2, level).bytes},
        {"tag length 2^31", FileBytes()
                                .Word(0x4444)
                                .Bytes({'G', 'G', 'A', 'T', 'C', 'G', 'V', 'A'})
                                .Int32(0x80000000)
                                .Palette({})
                                .Level(2, 2, level)
                                .bytes},
        {"tag length -4", FileBytes()
                              .Word(0x4444)
                              .Bytes({'G', 'G', 'A', 'T', 'C', 'G', 'V', 'A'})
                              .Int32(0xFFFFFFFC)
                              .Palette({})
                              .Level(2, 2, level)
                              .bytes},
        {"tag past the end",
         FileBytes().Word(0x4444).Bytes({'G', 'G', 'A', 'T', 'C', 'G', 'V', 'A'}).Int32(40).Palette({}).bytes},
        {"level larger than its data", FileBytes().Word(0x4444).Palette({}).Level(2, 3, level).bytes},
        {"empty level", FileBytes().Word(0x4444).Palette({}).Level(0, 2, {}).bytes},
        {"huge level", FileBytes().Word(0x4444).Palette({}).Level(65535, 65535, level).bytes},
    };
    for (const auto& [name, bytes] : files) {
        Picture picture;
        EXPECT_EQ(LoadBytes(picture, bytes, "bad.paa"), -1) << name;
        // A refused file must not leave a half-filled plane in the picture.
        EXPECT_EQ(picture.pixels, nullptr) << name;
    }
    TempDir dir;
    Picture picture;
    EXPECT_EQ(LoadPicture(picture, dir / "absent.paa"), -1);
}

TEST(PaaFiles, WrittenFileReadsBack)
{
    Picture picture;
    PaintPixels(picture, 64, 32, Colourful, Alpha::Opacity);
    ByteBuffer out;
    ASSERT_EQ(WritePaa4444(picture, out), 0);
    Picture read;
    ASSERT_EQ(LoadBytes(read, Bytes(out.Data(), out.Data() + out.Size()), "r.paa"), 0);
    ASSERT_EQ(read.width, 64);
    ASSERT_EQ(read.height, 32);
    // The expected value comes from Colourful because the written picture has been halved by now.
    // Blue 0x40 is 64, its field is (64 + 8) / 17 = 4, and it reads back as 68. Only the first,
    // full-size level is read.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = Colourful(x, y);
            uint32_t expected = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // The nearest field, (v + 8) / 17, read back as n * 17.
                const uint32_t v = (c >> shift) & 0xFF;
                const uint32_t nibble = (v + 8) / 17;
                expected |= nibble * 17 << shift;
            }
            ASSERT_EQ(read.pixels[y * 64 + x], expected) << x << "," << y;
        }
}

} // namespace
