/*
 * Checks how TGA files are read into pixel words and written back. The read tests build a file in
 * memory with MakeTga32 or TgaBytes, pass it to LoadFresh and compare the pixels or, on failure,
 * the exact reason. LoadFresh leaves that reason in the shared loadReason, which the next load
 * overwrites, so it has to be looked at before then. The write tests, and the cases of a missing
 * file and a folder, use paths in a temporary folder instead.
 */
#include "PictureSupport.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "formats/PictureFiles.h"
#include "formats/interchange/Tga.h"
#include "picture/Picture.h"
#include "base/Failure.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>

#include <sys/stat.h>

namespace {

// The words are 0xAARRGGBB, listed top row first. The third has opacity 0 but a colour of 3, so a
// step that clears or multiplies transparent pixels would show up.
const std::vector<uint32_t> kSixPixels = {0xFF000001, 0x80000002, 0x00000003, 0x11223344, 0x55667788, 0x99AABBCC};

// The reason the last LoadFresh captured.
std::string loadReason;

// Loads TGA bytes from memory under a failure capture of its own; returns the
// load result.
int LoadFresh(const std::vector<uint8_t>& bytes, Picture& picture)
{
    // The capture lives for this one load, so its reason has to be copied out before the function
    // returns.
    const FailureCapture capture;
    const int result = LoadBytes(picture, bytes, "p.tga");
    loadReason = capture.Reason();
    return result;
}

TEST(TgaRead, BottomFirstAndTopFirstFilesLoadIdentically)
{
    Picture top, bottom;
    // In the descriptor, 0x20 says that the top row is stored first and the low four bits count
    // the alpha bits. So 0x28 and 0x08 differ in row order alone.
    ASSERT_EQ(LoadFresh(MakeTga32(3, 2, kSixPixels, 0x28), top), 0);
    ASSERT_EQ(LoadFresh(MakeTga32(3, 2, kSixPixels, 0x08), bottom), 0);
    EXPECT_EQ(PixelsOf(top), kSixPixels);
    EXPECT_EQ(PixelsOf(bottom), kSixPixels);
    EXPECT_TRUE(top.alphaIsOpacity);
    EXPECT_FALSE(top.premultiplied);
}

TEST(TgaRead, IdFieldIsSkipped)
{
    std::vector<uint8_t> bytes = MakeTga32(3, 2, kSixPixels);
    // Byte 0 of the header holds the length of the ID field, and 255 is the most it can say. The
    // field itself starts right after the 18 header bytes.
    bytes[0] = 255;
    bytes.insert(bytes.begin() + 18, 255, 0xAB);
    Picture picture;
    ASSERT_EQ(LoadFresh(bytes, picture), 0);
    // The last pixel is the one to check, as it is right only if the reader skipped exactly 255
    // bytes.
    EXPECT_EQ(picture.pixels[5], kSixPixels[5]);
}

// Every pixel layout of the format, each a one-row picture stored top first.
TEST(TgaRead, PixelLayoutsBecomeColourWordsWithOpacity)
{
    // The files store blue, green, red, so the bytes 1, 2, 3 are expected as 0xFF030201.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> expected;
    };
    // 5:5:5 red 3, green 1, blue 30 widen to 24, 8, 246 (31 gives 255).
    const uint8_t lo555 = 1 << 5 | 30, hi555 = 3 << 2;
    // Map takes the first index, the number of entries and the bits per entry. Here two 24-bit
    // entries put six bytes before the pixel, and a reader that did not step over them would
    // return 0xFF090909. In the mapped cases indices count from the first entry: with Map(3, 2,
    // 24), index 4 takes the second stored entry, and the index bytes 01 01 are 257, the second
    // entry of a map that starts at 256.
    TgaBytes unusedMap(2, 1, 1, 24, 0x20);
    unusedMap.Map(0, 2, 24);
    // The picture is one pixel wide, so an origin of 7 used as an offset would put its pixel
    // outside.
    TgaBytes originSet(2, 1, 1, 24, 0x20);
    originSet.xOrigin = 7;
    // Each 5-bit channel is scaled by 255/31 and cut down: 30 gives 246.8, so 246, where repeating
    // the top bits would give 247. With the alpha bit declared, a set top bit is opaque and a
    // clear one transparent. A fourth byte that is not declared as alpha is judged over the whole
    // picture: a single 0x80 makes all of them count, so the 0 beside it stays transparent, while
    // 0 everywhere means opaque.
    const Case cases[] = {
        {"24-bit", TgaBytes(2, 2, 1, 24, 0x20).With({1, 2, 3, 4, 5, 6}), {0xFF030201, 0xFF060504}},
        {"16-bit with its alpha bit declared",
         TgaBytes(2, 2, 1, 16, 0x21).With({lo555, 0x80 | hi555, 0xFF, 0x7F}),
         {0xFF1808F6, 0x00FFFFFF}},
        {"16-bit without alpha bits: the top bit means nothing",
         TgaBytes(2, 2, 1, 16, 0x20).With({lo555, hi555, 0xFF, 0x7F}),
         {0xFF1808F6, 0xFFFFFFFF}},
        {"15-bit", TgaBytes(2, 1, 1, 15, 0x20).With({lo555, hi555}), {0xFF1808F6}},
        {"8-bit grey", TgaBytes(3, 2, 1, 8, 0x20).With({0x40, 0xFF}), {0xFF404040, 0xFFFFFFFF}},
        {"grey and alpha", TgaBytes(3, 1, 1, 16, 0x28).With({0x40, 0x80}), {0x80404040}},
        {"32-bit declaring no alpha bits, alpha in use",
         TgaBytes(2, 2, 1, 32, 0x20).With({1, 2, 3, 0, 4, 5, 6, 0x80}),
         {0x00030201, 0x80060504}},
        {"32-bit declaring no alpha bits, fourth byte 0 everywhere",
         TgaBytes(2, 2, 1, 32, 0x20).With({1, 2, 3, 0, 4, 5, 6, 0}),
         {0xFF030201, 0xFF060504}},
        {"24-bit map entries from entry 3",
         TgaBytes(1, 2, 1, 8, 0x20).Map(3, 2, 24).With({1, 2, 3, 4, 5, 6, 4, 3}),
         {0xFF060504, 0xFF030201}},
        {"32-bit map entries", TgaBytes(1, 1, 1, 8, 0x28).Map(0, 1, 32).With({1, 2, 3, 0x40, 0}), {0x40030201}},
        {"32-bit map entries declaring no alpha bits, all 0",
         TgaBytes(1, 1, 1, 8, 0x20).Map(0, 1, 32).With({1, 2, 3, 0, 0}),
         {0xFF030201}},
        {"16-bit map entries with their alpha bit declared",
         TgaBytes(1, 2, 1, 8, 0x21).Map(0, 2, 16).With({lo555, 0x80 | hi555, 0xFF, 0x7F, 0, 1}),
         {0xFF1808F6, 0x00FFFFFF}},
        {"15-bit map entries", TgaBytes(1, 1, 1, 8, 0x20).Map(0, 1, 15).With({lo555, hi555, 0}), {0xFF1808F6}},
        {"16-bit colour indices",
         TgaBytes(1, 1, 1, 16, 0x20).Map(256, 2, 24).With({1, 2, 3, 4, 5, 6, 0x01, 0x01}),
         {0xFF060504}},
        {"a true-colour image carrying a colour map", unusedMap.With({9, 9, 9, 9, 9, 9, 1, 2, 3}), {0xFF030201}},
        {"origin fields are screen positions", originSet.With({1, 2, 3}), {0xFF030201}},
    };
    for (const Case& c : cases) {
        Picture picture;
        ASSERT_EQ(LoadFresh(c.bytes, picture), 0) << c.what << ": " << loadReason;
        EXPECT_EQ(PixelsOf(picture), c.expected) << c.what;
        EXPECT_TRUE(picture.alphaIsOpacity) << c.what;
    }
}

TEST(TgaRead, OriginBitsGiveTopRowFirstLeftToRight)
{
    // Pixels a, b, c, d in file order, 2 x 2.
    const std::vector<uint8_t> stored = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    const uint32_t a = 0xFF000001, b = 0xFF000002, c = 0xFF000003, d = 0xFF000004;
    // Bit 0x20 stores the top row first and bit 0x10 stores each row from right to left. With 0x10
    // alone the file rows a b and c d are both mirrored and swapped, which gives d c above b a.
    const std::pair<int, std::vector<uint32_t>> cases[] = {
        {0x20, {a, b, c, d}}, // top left
        {0x30, {b, a, d, c}}, // top right
        {0x00, {c, d, a, b}}, // bottom left
        {0x10, {d, c, b, a}}, // bottom right
    };
    for (const auto& c : cases) {
        Picture picture;
        ASSERT_EQ(LoadFresh(TgaBytes(2, 2, 2, 24, c.first).With(stored), picture), 0);
        EXPECT_EQ(PixelsOf(picture), c.second) << "descriptor " << c.first;
    }
}

TEST(TgaRead, RunLengthPacketsMayCrossRows)
{
    // 3 x 2: a run of four red pixels, then two raw pixels, blue and green.
    const std::vector<uint8_t> packets = {0x83, 0, 0, 255, 0x01, 255, 0, 0, 0, 255, 0};
    Picture picture;
    // The high bit of a packet's first byte marks a run, and the low seven bits hold the count
    // less one. So 0x83 repeats one pixel four times, filling the first row and one pixel of the
    // second, and 0x01 is followed by two raw pixels.
    ASSERT_EQ(LoadFresh(TgaBytes(10, 3, 2, 24, 0x20).With(packets), picture), 0) << loadReason;
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;
    EXPECT_EQ(PixelsOf(picture), std::vector<uint32_t>({red, red, red, red, blue, green}));

    // The same picture of grey indices into a colour map, bottom row first.
    const std::vector<uint8_t> mapped = {1, 1, 1, 2, 2, 2, 3, 3, 3, 0x83, 0, 0x01, 1, 2};
    Picture grey;
    // The indices unpack to 0, 0, 0 and then 0, 1, 2. The first three are the bottom row, so the
    // run goes on into the row above it, and entries 0, 1, 2 come out on top.
    ASSERT_EQ(LoadFresh(TgaBytes(9, 3, 2, 8, 0x00).Map(0, 3, 24).With(mapped), grey), 0) << loadReason;
    EXPECT_EQ(PixelsOf(grey),
              std::vector<uint32_t>({0xFF010101, 0xFF020202, 0xFF030303, 0xFF010101, 0xFF010101, 0xFF010101}));
}

TEST(TgaRead, DamagedAndUnsupportedFilesFailWithAReason)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // This file declares a map of zero entries, which has a reason of its own, apart from a file
    // that declares no map.
    TgaBytes noMapEntries(1, 1, 1, 8, 0x20);
    noMapEntries.Map(0, 0, 24);
    TgaBytes longId(2, 1, 1, 24, 0x20);
    longId.idLength = 20;
    const std::vector<uint8_t> whole32 = MakeTga32(3, 2, kSixPixels);
    // The byte positions count from the start of the file. For the raw 16384 x 16384 case the end
    // is 18 + 16384 * 16384 * 4 = 1073741842, while the file stops at 18 + 4 = 22. The cut map
    // should end at 18 + 4 * 3 = 30 but has only two entries, so it stops at 24. 65535 is the
    // largest edge the 16-bit header fields can hold, so that case meets the limit on picture
    // size.
    const Case cases[] = {
        {"run-length packet past the picture", TgaBytes(10, 2, 1, 24, 0x20).With({0x82, 1, 2, 3}),
         "a run-length packet runs past the end of the picture"},
        {"colour index past the map", TgaBytes(1, 1, 1, 8, 0x20).Map(0, 2, 24).With({1, 2, 3, 4, 5, 6, 2}),
         "colour index 2 is outside the colour map (entries 0 to 1)"},
        {"colour index below the map's first entry",
         TgaBytes(1, 1, 1, 8, 0x20).Map(3, 2, 24).With({1, 2, 3, 4, 5, 6, 1}),
         "colour index 1 is outside the colour map (entries 3 to 4)"},
        {"map entry size 0", TgaBytes(1, 1, 1, 8, 0x20).Map(0, 2, 0).With({0}),
         "TGA colour map entries of 0 bits are not supported"},
        {"65535 x 65535 run-length in 30 bytes",
         TgaBytes(10, 65535, 65535, 24, 0x20).With(std::vector<uint8_t>(12, 0xFF)),
         "the picture is 65535 x 65535 texels, more than 16384 x 16384"},
        {"16384 x 16384 run-length in 30 bytes",
         TgaBytes(10, 16384, 16384, 24, 0x20).With(std::vector<uint8_t>(12, 0xFF)),
         "the file is too short for a 16384 x 16384 picture (12 bytes of run-length data hold at most 512 pixels)"},
        {"16384 x 16384 raw", TgaBytes(2, 16384, 16384, 32, 0x28).With({1, 2, 3, 4}),
         "the file ends inside the pixel data (byte 22 of 1073741842)"},
        {"truncated map", TgaBytes(1, 1, 1, 8, 0x20).Map(0, 4, 24).With({1, 2, 3, 4, 5, 6}),
         "the file ends inside the colour map (byte 24 of 30)"},
        {"raw pixel data one byte short", std::vector<uint8_t>(whole32.begin(), whole32.end() - 1),
         "the file ends inside the pixel data (byte 41 of 42)"},
        {"run-length data cut short", TgaBytes(10, 4, 1, 24, 0x20).With({0x03, 1, 2, 3, 4, 5, 6}),
         "the file ends inside the run-length pixel data (byte 25)"},
        {"header cut short", std::vector<uint8_t>(whole32.begin(), whole32.begin() + 10),
         "the file ends inside the TGA header (byte 10 of 18)"},
        {"ID field cut short", longId.With({}), "the file ends inside the TGA ID field"},
        {"image type 32", TgaBytes(32, 1, 1, 24, 0x20).With({1, 2, 3}), "TGA image type 32 is not supported"},
        {"image type 0", TgaBytes(0, 1, 1, 24, 0x20).With({}), "TGA image type 0 is not supported"},
        {"colour-mapped without a map", TgaBytes(1, 1, 1, 8, 0x20).With({0}),
         "the colour-mapped TGA image has no colour map"},
        {"colour map without entries", noMapEntries.With({0}), "the TGA colour map has no entries"},
        {"8-bit true colour", TgaBytes(2, 1, 1, 8, 0x20).With({0}),
         "true-colour TGA images of 8 bits per pixel are not supported"},
        {"24-bit grey", TgaBytes(3, 1, 1, 24, 0x20).With({1, 2, 3}),
         "grey TGA images of 24 bits per pixel are not supported"},
        {"interleaved rows", TgaBytes(2, 1, 1, 24, 0x60).With({1, 2, 3}), "interleaved TGA rows are not supported"},
        {"width 0", MakeTga32(0, 5, {}), "width or height is 0"},
    };
    for (const Case& c : cases) {
        Picture picture;
        EXPECT_EQ(LoadFresh(c.bytes, picture), -1) << c.what;
        // A failed load must leave no pixels behind, whatever stage it had reached.
        EXPECT_EQ(picture.pixels, nullptr) << c.what;
        EXPECT_EQ(loadReason, c.reason) << c.what;
    }

    Picture picture;
    TempDir dir;
    {
        // The inner block ends this capture before the folder case starts its own, so each reason
        // belongs to one load.
        const FailureCapture capture;
        EXPECT_EQ(LoadPicture(picture, dir / "missing.tga"), -1);
        EXPECT_EQ(capture.Reason(), "cannot open" NO_SUCH_FILE);
    }
    // The folder exists and has the right extension, so it must be told apart from a missing file
    // by its kind.
    std::filesystem::create_directory(dir / "folder.tga");
    const FailureCapture capture;
    EXPECT_EQ(LoadPicture(picture, dir / "folder.tga"), -1);
    EXPECT_EQ(capture.Reason(), "a folder, not a regular file");
}

TEST(TgaRead, EveryTruncationFailsCleanly)
{
    const std::vector<uint8_t> files[] = {
        MakeTga32(3, 2, kSixPixels),
        TgaBytes(9, 3, 2, 8, 0x00).Map(0, 3, 24).With({1, 1, 1, 2, 2, 2, 3, 3, 3, 0x83, 0, 0x01, 1, 2}),
    };
    for (const std::vector<uint8_t>& whole : files) {
        // Sizes run from the empty file to one byte short of the whole, which would load. The
        // second file is 18 header bytes, 9 map bytes and 5 packet bytes, so its cuts fall inside
        // the header, the map and the packets.
        for (size_t size = 0; size < whole.size(); ++size) {
            Picture picture;
            EXPECT_EQ(LoadFresh(std::vector<uint8_t>(whole.begin(), whole.begin() + size), picture), -1) << size;
            EXPECT_FALSE(loadReason.empty()) << size;
        }
    }
}

TEST(TgaWrite, WriteThenReadGivesTheSameWords)
{
    TempDir dir;
    Picture written;
    SetPixels(written, 3, 2, kSixPixels, Alpha::Opacity);
    ASSERT_EQ(SavePicture(written, dir / "w.tga"), 0);
    const std::vector<uint8_t> bytes = ReadBytes(dir / "w.tga");
    // The 18 header bytes and four bytes for each of the six pixels are the whole file, so the
    // writer adds no ID field and no footer.
    ASSERT_EQ(bytes.size(), 18u + 4 * 6);
    // The writer stores the top row first and declares eight alpha bits, so a reader need not
    // guess whether the fourth byte is opacity.
    ExpectSameBytes(bytes, MakeTga32(3, 2, kSixPixels, 0x28));
    Picture picture;
    ASSERT_EQ(LoadPicture(picture, dir / "w.tga"), 0);
    EXPECT_EQ(std::vector<uint32_t>(picture.pixels, picture.pixels + 6), kSixPixels);
}

TEST(TgaWrite, EdgesBeyondTheHeaderFieldsFail)
{
    TempDir dir;
    Picture picture;
    // The header has 16 bits for each edge, so a width of 65536 would be stored as 0. A single row
    // reaches that edge with few pixels.
    PaintPixels(
        picture, 65536, 1, [](int, int) { return 0u; }, Alpha::Opacity);
    const FailureCapture capture;
    EXPECT_EQ(SavePicture(picture, dir / "w.tga"), -1);
    // The refused save must not leave a file behind.
    EXPECT_FALSE(FileExists(dir / "w.tga"));
    EXPECT_EQ(capture.Reason(), "a TGA file holds at most 65535 x 65535 pixels, not 65536 x 1");
}

} // namespace
