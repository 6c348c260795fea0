// ReadGif on hand-packed code streams and damaged files: the failures it
// reports, and no crash, overflow or hang on anything.

#include "GifTestSupport.h"
#include "base/Failure.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Rows = std::vector<std::vector<uint8_t>>;

// Code size 2: clear 4, end 5, first free slot 6.
constexpr int kClear = 4;
constexpr int kEnd = 5;

TEST(GifCodeStream, ClearCodeTwiceDecodesAsOnce)
{
    const GifRead once = ReadGifBytes(MakeGif(7, 1, 4, 2, {kClear, 1, 2, 6, 7, 3, kEnd}));
    const GifRead twice = ReadGifBytes(MakeGif(7, 1, 4, 2, {kClear, kClear, 1, 2, 6, 7, 3, kEnd}));
    ASSERT_EQ(once.result, 0);
    ASSERT_EQ(twice.result, 0);
    // 6 = "1 2", 7 = "2 1" (added after the code 6)
    EXPECT_EQ(RowsOf(once.image), (Rows{{1, 2, 1, 2, 2, 1, 3}}));
    EXPECT_EQ(RowsOf(twice.image), RowsOf(once.image));
}

TEST(GifCodeStream, CodeOfTheNextFreeSlotRepeatsTheLastString)
{
    // 6 arrives before it is defined: "1" + first of "1" = "1 1"; then 7 the
    // same way gives "1 1 1".
    const GifRead read = ReadGifBytes(MakeGif(6, 1, 4, 2, {kClear, 1, 6, 7, kEnd}));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(RowsOf(read.image), (Rows{{1, 1, 1, 1, 1, 1}}));
}

TEST(GifCodeStream, StreamWithoutALeadingClearCode)
{
    const GifRead read = ReadGifBytes(MakeGif(4, 1, 4, 2, {1, 1, 6, kEnd}));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(RowsOf(read.image), (Rows{{1, 1, 1, 1}}));
}

TEST(GifCodeStream, DataEndingWithoutEndCodeKeepsACompletePicture)
{
    // The zero-length block ends the data before the end code; the file goes
    // on with the trailer. The codes fill whole bytes, so no padding bits
    // remain to be read as a code.
    const FailureCapture capture;
    const GifRead read = ReadGifBytes(MakeGif(2, 2, 4, 2, {kClear, 3, 2, 1, 3}));
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.errors, "");
    EXPECT_EQ(RowsOf(read.image), (Rows{{3, 2}, {1, 3}}));
    EXPECT_EQ(capture.Reason(), "");
}

// Rows the data never reaches would be colour 0: the image is damaged,
// whether its data stops at the sub-block terminator, at the end code, or in
// the middle of a row.
TEST(GifCodeStream, DataEndingBeforeTheLastRowFails)
{
    struct Case {
        int width, height;
        std::vector<int> codes;
        const char* reason;
    };
    for (const Case& c : {Case{2, 3, {kClear, 3, 2, 1, 3}, "the GIF image data ends at row 3 of 3"},
                          Case{2, 3, {kClear, 3, 2, 1, 3, kEnd}, "the GIF image data ends at row 3 of 3"},
                          Case{2, 3, {kClear, 3, 2, 1, kEnd}, "the GIF image data ends at row 2 of 3"},
                          Case{4, 2, {kClear, 3, 2, 1, 3, 2, kEnd}, "the GIF image data ends at row 2 of 2"}}) {
        const FailureCapture capture;
        const GifRead read = ReadGifBytes(MakeGif(c.width, c.height, 4, 2, c.codes));
        EXPECT_EQ(read.result, -1) << c.reason;
        EXPECT_EQ(read.errors, "") << c.reason;
        EXPECT_EQ(capture.Reason(), c.reason);
    }
}

TEST(GifCodeStream, LinesAfterTheLastRowAreNotStored)
{
    const GifRead read = ReadGifBytes(MakeGif(2, 1, 4, 2, {kClear, 1, 2, 3, 3, 3, kEnd}));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(RowsOf(read.image), (Rows{{1, 2}}));
}

TEST(GifCodeStream, PixelOutsideTheColourTableFails)
{
    // Code size 3 admits roots up to 7 but the table has 4 entries.
    const GifRead read = ReadGifBytes(MakeGif(2, 1, 4, 3, {8, 1, 6, 9}));
    EXPECT_EQ(read.result, -1);
    EXPECT_EQ(read.errors, "Error - GIF Image Map Colour out of range\n");

    // Code size 9 has roots above 255: 300 is out of range, not index 44.
    const GifRead wide = ReadGifBytes(MakeGif(2, 1, 256, 9, {512, 44, 300, 513}));
    EXPECT_EQ(wide.result, -1);
    EXPECT_EQ(wide.errors, "Error - GIF Image Map Colour out of range\n");
}

TEST(GifCodeStream, LoopingPrefixChainFails)
{
    // 7 is sent while the next free slot is 6, so the entry made at 7 takes 7
    // as its own prefix; decoding 7 again would never end.
    const GifRead read = ReadGifBytes(MakeGif(8, 8, 4, 2, {kClear, 0, 7, 7, 7, kEnd}));
    EXPECT_EQ(read.result, -1);
}

TEST(GifCodeStream, EmptyImagesWriteNothing)
{
    for (const auto& [width, height] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
        const GifRead read = ReadGifBytes(MakeGif(width, height, 4, 2, {kClear, 1, 2, 3, 6, 7, 8, kEnd}));
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.image.width, width);
        EXPECT_EQ(read.image.height, height);
    }
}

TEST(GifFile, RefusedFiles)
{
    const std::vector<uint8_t> good = MakeGif(2, 1, 4, 2, {kClear, 1, 2, kEnd});
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        const char* errors; // "%s" stands for the path
    };
    const Case cases[] = {
        {"signature", 0, 'g', "Invalid GIF file format: %s\n"},
        {"version digit", 4, 'x', "Invalid GIF file format: %s\n"},
        {"version letter", 5, '!', "Invalid GIF file format: %s\n"},
        {"unknown block", 13 + 12, 0x2B, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes.at(c.at) = c.value;
        TempDir dir;
        const std::string path = dir / "picture.gif";
        WriteBytes(path, bytes);
        const GifRead read = ReadGifFile(path);
        EXPECT_EQ(read.result, -1) << c.what;
        char expected[512];
        std::snprintf(expected, sizeof expected, c.errors, path.c_str());
        EXPECT_EQ(read.errors, expected) << c.what;
        EXPECT_FALSE(read.image.colourMap) << c.what;
    }

    TempDir dir;
    const GifRead missing = ReadGifFile(dir / "missing.gif");
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(missing.errors, "Cannot open GIF file " + (dir / "missing.gif") + "\n");
}

TEST(GifFile, AnImageWithNeitherColourTableIsRefused)
{
    // The 4-entry global table taken out, and its flag cleared.
    std::vector<uint8_t> bytes = MakeGif(2, 1, 4, 2, {kClear, 1, 2, kEnd});
    bytes[10] = 0x01;
    bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 12);
    TempDir dir;
    const std::string path = dir / "picture.gif";
    WriteBytes(path, bytes);
    const GifRead read = ReadGifFile(path);
    EXPECT_EQ(read.result, -1);
    EXPECT_EQ(read.errors, "Invalid GIF file format: " + path + "\n");
}

TEST(GifFile, OnlyExtensionsAndTrailerIsNoImage)
{
    const std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 1,    0,    1, 0,   0x80, 0, 0,
                                        0,   0,   0,   9,   9,   9,   0x21, 0xFE, 2, 'h', 'i',  0, 0x3B};
    const GifRead read = ReadGifBytes(bytes);
    EXPECT_EQ(read.result, 0);
    EXPECT_FALSE(read.image.colourMap);
}

TEST(GifFile, SizeTheFileCannotHoldIsRefusedBeforeAllocating)
{
    const GifRead read = ReadGifBytes(MakeGif(16384, 16384, 4, 2, {kClear, 1, kEnd}));
    EXPECT_EQ(read.result, -1);
    EXPECT_EQ(read.errors, "Cannot allocate memory for picture\n");
}

TEST(GifFile, EachByteLeftBacksAtMostAThirdOf4096PixelsPerBit)
{
    // After the descriptor: the code-size byte, one 2-byte sub-block with its
    // length and terminator, and the trailer. 6 bytes are 48 bits, four 12-bit
    // codes, 16384 pixels at most.
    // The one that fits is allocated, then fails for the rows its data does
    // not reach.
    const std::vector<uint8_t> fits = MakeGif(128, 128, 4, 2, {kClear, 1, kEnd});
    ASSERT_EQ(fits.size() - (13 + 3 * 4 + 10), 6u);
    const FailureCapture capture;
    const GifRead allocated = ReadGifBytes(fits);
    EXPECT_EQ(allocated.result, -1);
    EXPECT_EQ(allocated.errors, "");
    EXPECT_EQ(capture.Reason(), "the GIF image data ends at row 1 of 128");
    const GifRead tooLarge = ReadGifBytes(MakeGif(129, 128, 4, 2, {kClear, 1, kEnd}));
    EXPECT_EQ(tooLarge.result, -1);
    EXPECT_EQ(tooLarge.errors, "Cannot allocate memory for picture\n");
}

TEST(GifFile, EndOfFileOutsideTheImageDataFailsWithOneMessage)
{
    const std::vector<uint8_t> whole = ReadBytes(GifFixture("extensions.gif"));
    // Inside the colour table, an extension and the image descriptor.
    for (const size_t length : {20, 70, 100, 150}) {
        const GifRead read = ReadGifBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + length));
        EXPECT_EQ(read.result, -1) << length;
        EXPECT_EQ(read.errors, "Premature End Of File reading GIF image\n") << length;
    }
    // 250 of the 256 colour table entries missing.
    const std::vector<uint8_t> palette = ReadBytes(GifFixture("palette256.gif"));
    const GifRead cut = ReadGifBytes(std::vector<uint8_t>(palette.begin(), palette.begin() + 31));
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.errors, "Premature End Of File reading GIF image\n");
}

// Checks the outcome of reading damaged bytes: a failure is -1, or -20 for a
// code size out of range; a success holds either no image or an image whose
// colour table has 2 to 256 entries, whose rows each lie inside its pixel
// data, and whose every index is below the table's colour count.
void ExpectSafeRead(const std::vector<uint8_t>& bytes, const std::string& what)
{
    const GifRead read = ReadGifBytes(bytes);
    if (read.result != 0) {
        EXPECT_TRUE(read.result == -1 || read.result == -20) << what << ": result " << read.result;
        return;
    }
    const GifImage& image = read.image;
    if (!image.colourMap)
        return;
    ASSERT_GE(image.colourCount, 2) << what;
    ASSERT_LE(image.colourCount, 256) << what;
    ASSERT_GE(image.width, 0) << what;
    ASSERT_GE(image.height, 0) << what;
    const int64_t texels = int64_t{image.width} * image.height;
    if (texels == 0)
        return;
    ASSERT_TRUE(image.rows && image.pixelData) << what;
    const uint8_t* first = image.pixelData.get();
    const uint8_t* last = first + texels;
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.rows[y];
        ASSERT_TRUE(row >= first && row + image.width <= last) << what << ": row " << y << " outside the pixel data";
        for (int32_t x = 0; x < image.width; ++x)
            ASSERT_LT(int{row[x]}, image.colourCount) << what << ": index at " << x << ", " << y;
    }
}

// Every prefix of every fixture, and every fixture with single bytes changed,
// must end in a clean result: the sanitizer build turns any overflow into a
// failure, and a hang would time the test out.
TEST(GifFile, TruncatedAndMutatedFixturesAreSafe)
{
    const char* fixtures[] = {"colours16.gif",  "extensions.gif",  "two-images.gif",
                              "interlaced.gif", "local-table.gif", "wide-on-small-screen.gif",
                              "palette256.gif", "colour-keys.gif", "wide3000.gif",
                              "rose.gif"};
    for (const char* name : fixtures) {
        const std::vector<uint8_t> whole = ReadBytes(GifFixture(name));
        const size_t step = whole.size() > 1000 ? 7 : 1;
        for (size_t length = 0; length < whole.size(); length += step)
            ExpectSafeRead(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)),
                           std::string(name) + " cut to " + std::to_string(length) + " bytes");
        uint32_t random = 12345;
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes = whole;
            for (int change = 0; change < 3; ++change) {
                random = random * 1103515245 + 12345;
                bytes[(random >> 8) % bytes.size()] = static_cast<uint8_t>(random >> 24);
            }
            ExpectSafeRead(bytes, std::string(name) + " changed in round " + std::to_string(round));
        }
    }
}

} // namespace
