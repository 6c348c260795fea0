// ReadGif on pictures written by giflib's gifbuild and by ImageMagick.

#include "GifTestSupport.h"

#include "TestSupport.h"
#include "base/Failure.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<uint8_t>>;

// The raster of colours16.gif and extensions.gif, written as keys a..p.
Rows Colours16Rows()
{
    // One string per row and one letter per pixel: 'a' is colour index 0 and 'p' is 15, so "abcd"
    // becomes {0, 1, 2, 3}.
    const char* text[] = {"abcdefghijklmnop", "ponmlkjihgfedcba", "aaaabbbbccccdddd", "abababababababab",
                          "pppppppppppppppp"};
    Rows rows;
    for (const char* line : text) {
        std::vector<uint8_t> row;
        for (const char* c = line; *c; ++c)
            row.push_back(static_cast<uint8_t>(*c - 'a'));
        rows.push_back(row);
    }
    return rows;
}

// Compares size, colour table and pixels, but not the transparent index, which callers check
// themselves. A failed ASSERT here returns from this helper alone; the calling test carries on.
void ExpectSameImage(const GifImage& a, const GifImage& b)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // Must hold before the loop, which indexes both tables with one count.
    ASSERT_EQ(a.colourCount, b.colourCount);
    for (int i = 0; i < a.colourCount; ++i) {
        EXPECT_EQ(a.colourMap[i].red, b.colourMap[i].red) << i;
        EXPECT_EQ(a.colourMap[i].green, b.colourMap[i].green) << i;
        EXPECT_EQ(a.colourMap[i].blue, b.colourMap[i].blue) << i;
    }
    EXPECT_EQ(RowsOf(a), RowsOf(b));
}

TEST(GifReader, Reads16ColourGif87a)
{
    // The fifth signature byte tells GIF87a from GIF89a; this makes sure the fixture really is the
    // older variant.
    ASSERT_EQ(ReadBytes(GifFixture("colours16.gif")).at(4), '7');
    const GifRead read = ReadGifFile(GifFixture("colours16.gif"));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(read.errors, "");
    EXPECT_EQ(read.image.width, 16);
    EXPECT_EQ(read.image.height, 5);
    ASSERT_EQ(read.image.colourCount, 16);
    for (int i = 0; i < 16; ++i) {
        // Each channel follows its own formula, so swapped channels or shifted entries show up:
        // entry 5 is red 85, green 265 % 256 = 9 and blue 175.
        EXPECT_EQ(read.image.colourMap[i].red, i * 17);
        EXPECT_EQ(read.image.colourMap[i].green, i * 53 % 256);
        EXPECT_EQ(read.image.colourMap[i].blue, 255 - i * 16);
        EXPECT_EQ(read.image.colourMap[i].unused, 0);
    }
    EXPECT_EQ(RowsOf(read.image), Colours16Rows());
}

TEST(GifReader, ExtensionsBeforeTheImageAreReadPast)
{
    // Application (loop), graphic control (with a transparent index) and a
    // two-line comment come before the image.
    ASSERT_EQ(ReadBytes(GifFixture("extensions.gif")).at(4), '9');
    // Both files hold the same raster, so an extension read one byte too short or too long would
    // show as a difference from the plain file.
    const GifRead plain = ReadGifFile(GifFixture("colours16.gif"));
    const GifRead extended = ReadGifFile(GifFixture("extensions.gif"));
    ASSERT_EQ(extended.result, 0);
    EXPECT_EQ(extended.errors, "");
    ExpectSameImage(extended.image, plain.image);
    // The index comes from the graphic control extension; -1 means that the file names no
    // transparent colour.
    EXPECT_EQ(extended.image.transparentIndex, 3);
    EXPECT_EQ(plain.image.transparentIndex, -1);
}

TEST(GifReader, OnlyTheFirstOfTwoImagesIsRead)
{
    const GifRead read = ReadGifFile(GifFixture("two-images.gif"));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(read.image.width, 4);
    EXPECT_EQ(read.image.height, 2);
    // The first image's own rows, which also shows that the second was not drawn over them.
    EXPECT_EQ(RowsOf(read.image), (Rows{{0, 1, 2, 3}, {3, 2, 1, 0}}));
}

TEST(GifReader, InterlacedRowsGoToTheirPlaces)
{
    // 19 rows: the four passes hold 3, 2, 5 and 9 rows.
    const GifRead interlaced = ReadGifFile(GifFixture("interlaced.gif"));
    // The same picture stored top to bottom serves as the expected result. In the interlaced file
    // the passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2, so the fourth row stored
    // belongs at row 4, not row 3.
    const GifRead progressive = ReadGifFile(GifFixture("progressive.gif"));
    ASSERT_EQ(interlaced.result, 0);
    ASSERT_EQ(progressive.result, 0);
    EXPECT_EQ(interlaced.errors, "");
    ExpectSameImage(interlaced.image, progressive.image);
    // Keeps the fixture at the height on which the pass counts above depend.
    ASSERT_EQ(interlaced.image.height, 19);

    const GifRead roseInterlaced = ReadGifFile(GifFixture("rose-interlaced.gif"));
    const GifRead rose = ReadGifFile(GifFixture("rose.gif"));
    ASSERT_EQ(roseInterlaced.result, 0);
    // Here the rows alone are compared, not the colour tables.
    EXPECT_EQ(RowsOf(roseInterlaced.image), RowsOf(rose.image));
}

TEST(GifReader, LocalColourTableReplacesTheGlobalOne)
{
    const GifRead read = ReadGifFile(GifFixture("local-table.gif"));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(read.errors, "");
    // The global table has 2 entries, so a count of 8 can come from the local one alone, and the
    // indices 2 to 7 below are valid only with it.
    ASSERT_EQ(read.image.colourCount, 8);
    EXPECT_EQ(read.image.colourMap[0].red, 250);
    EXPECT_EQ(read.image.colourMap[5].blue, 250);
    EXPECT_EQ(read.image.colourMap[6].green, 128);
    EXPECT_EQ(
        RowsOf(read.image),
        (Rows{{0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {0, 0, 1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6, 7, 7}}));
}

TEST(GifReader, LocalColourTableWithoutAGlobalOne)
{
    // local-table.gif without its 2-entry global table.
    std::vector<uint8_t> bytes = ReadBytes(GifFixture("local-table.gif"));
    // 0x80 flags a global table and the low three bits give its size as 2^(n + 1) entries. With n
    // = 0 that is 2 entries, the 6 bytes erased below.
    ASSERT_EQ(bytes[10] & 0x87, 0x80);
    // Flag and table have to go together: with the flag still set, the reader would take the bytes
    // of the image descriptor for colours.
    bytes[10] &= 0x7F;
    bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 6);
    const GifRead read = ReadGifBytes(bytes);
    const GifRead withGlobal = ReadGifFile(GifFixture("local-table.gif"));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(read.errors, "");
    ASSERT_EQ(read.image.colourCount, 8);
    EXPECT_EQ(read.image.colourMap[6].green, 128);
    // The rows must match those of the unedited file, since neither the local table nor the image
    // data was touched.
    EXPECT_EQ(RowsOf(read.image), RowsOf(withGlobal.image));
}

TEST(GifReader, ImageWiderThanTheLogicalScreen)
{
    const GifRead read = ReadGifFile(GifFixture("wide-on-small-screen.gif"));
    ASSERT_EQ(read.result, 0);
    ASSERT_EQ(read.image.width, 300);
    ASSERT_EQ(read.image.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(read.image.rows[y][x], (x / 7 + y) % 4) << x << "," << y;
    }
}

TEST(GifReader, ImageWiderThanTheOldLineBuffer)
{
    const GifRead read = ReadGifFile(GifFixture("wide3000.gif"));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(read.image.width, 3000);
    EXPECT_EQ(read.image.height, 2);
    // Pixel-for-pixel content is checked against ImageMagick by the CLI test.
    EXPECT_EQ(RowsOf(read.image)[0], RowsOf(read.image)[1]);
}

TEST(GifReader, FileCutInsideTheImageDataFails)
{
    // rose-large (140 x 92) fills and clears the string table, so the cut
    // lands well inside 12-bit codes.
    const std::vector<uint8_t> whole = ReadBytes(GifFixture("rose-large.gif"));
    // The whole file has to read well first, so that the failure below can be put down to the cut.
    ASSERT_EQ(ReadGifBytes(whole).result, 0);
    const FailureCapture capture;
    const GifRead cut = ReadGifBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.errors, "Premature End Of File reading GIF image\n");
    const std::string reason = capture.Reason();
    // The row reached depends on how the fixture was compressed, so the test pins the text on
    // either side of the number. A result of 0 from rfind means that the reason starts with this
    // text.
    EXPECT_EQ(reason.rfind("the file ends inside the GIF image data (row ", 0), 0u) << reason;
    EXPECT_EQ(reason.substr(reason.size() - 7), " of 92)") << reason;
}

TEST(GifReader, CodeSizeOutsideTwoToNineIsRefused)
{
    std::vector<uint8_t> bytes = ReadBytes(GifFixture("colours16.gif"));
    // Header and screen descriptor (13), 16 colours of 3 bytes, image descriptor (10): byte 71 is
    // the LZW code size. The check below for 4, the size that 16 colours need, confirms the offset
    // before the byte is overwritten.
    const size_t codeSizeAt = 13 + 16 * 3 + 10;
    ASSERT_EQ(bytes.at(codeSizeAt), 4);
    // 1 and 10 lie just outside the allowed range; 0 and 12 lie further out.
    for (const uint8_t codeSize : {0, 1, 10, 12}) {
        bytes[codeSizeAt] = codeSize;
        const FailureCapture capture;
        const GifRead read = ReadGifBytes(bytes);
        // This failure has its own code, -20 instead of the usual -1, and adds nothing to the
        // error text; the explanation arrives through FailureCapture.
        EXPECT_EQ(read.result, -20) << int{codeSize};
        EXPECT_EQ(read.errors, "");
        EXPECT_EQ(capture.Reason(),
                  "the GIF image data has an LZW code size of " + std::to_string(codeSize) + " (2 to 9 allowed)");
    }
}

} // namespace
