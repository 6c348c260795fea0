#include "GoldenPicture.h"

#include "formats/engine/Pac.h"
#include "formats/stream/ByteSink.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The golden picture written by the PAC writer into memory, as a conversion
// writes it, and read back independently: the palette the writer built and
// sorted and the index plane of every level it mapped.
IndexedTexture WriteGoldenPac()
{
    Picture picture;
    MakeGoldenPicture(picture);
    ByteBuffer out;
    EXPECT_EQ(WritePac(picture, out, true), 0);
    return UnpackPac(std::vector<uint8_t>(out.Data(), out.Data() + out.Size()));
}

// Values worked out by hand from the rules; golden64.expected agrees with them.
TEST(GoldenPicture, HandCheckedValues)
{
    const IndexedTexture pac = WriteGoldenPac();
    const std::vector<uint32_t>& palette = pac.palette;
    // 8 fixed + 247 boxes + key, less one: the opaque magenta patch is a cell
    // of its own whose mean is exactly the key, and the sort merges the two.
    // (When a cell's colour was its lowest member, that cell gave F800F8 and
    // the palette had 256 entries.)
    ASSERT_EQ(palette.size(), 255u);
    EXPECT_EQ(palette[0], 0xFFFFFFu);
    // Brightness 510: yellow (the larger word) before the key, then the fixed
    // near-magenta (508); black last.
    EXPECT_EQ(palette[7], 0xFFFF00u);
    EXPECT_EQ(palette[8], kColourKey);
    EXPECT_EQ(palette[9], 0xFE00FEu);
    EXPECT_EQ(palette[254], 0x000000u);
    // Every gradient cell has blue 0x40, so boxes of gradient cells only have
    // blue 0x40 as their mean. A gradient cell holds red and green 0 and 4
    // apart, so its mean sits 2 above its lowest member; the darkest box holds
    // the cells of red means 2, 10, 18 and green means 2, 10.
    EXPECT_EQ(palette[253], 0x0A0640u);
    EXPECT_EQ(palette[251], 0x1E0640u);

    ASSERT_FALSE(pac.levels.empty());
    const IndexedLevel& first = pac.levels[0];
    ASSERT_EQ(first.width, kGoldenSize);
    ASSERT_EQ(first.height, kGoldenSize);
    auto at = [&](int x, int y) { return first.indices[y * kGoldenSize + x]; };
    // Top row, errors 7/48 and 5/48 from the left only:
    // (0,0) (0,0,64): nearest 0A0640 (d 136), error (-10,-6,0).
    // (1,0) (4,0,64) + 7/48 (-10,-6) = (2.54,-0.88) -> (3,0,64), same cell.
    // (2,0) (8,0) + 5/48 (-10,-6) + 7/48 (-7.46,-6.88) = (5.87,-1.63)
    //       -> (6,0,64), still the same cell.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(at(x, 0), 253) << x;
    // The transparent block and the opaque magenta patch take the key.
    for (int y = 8; y < 24; ++y) {
        for (int x = 40; x < 56; ++x)
            EXPECT_EQ(at(x, y), 8) << x << "," << y;
    }
    for (int y = 56; y < 64; ++y) {
        for (int x = 16; x < 24; ++x)
            EXPECT_EQ(at(x, y), 8) << x << "," << y;
    }
    // Soft edge, first row: transparency t = (x - 40) x 16 plus 7/48 and 5/48
    // of the two errors to the left (the rows above carry none):
    // x 40..46: 0, 16, 34.3, 54.7, 75.6, 96.7, 118.0 -> opaque;
    // x 47: 112 + 17.2 + 10.1 = 139.3 -> key, error -115.7;
    // x 48: 128 - 16.9 + 12.3 = 123.4 -> opaque; x 49: 144 + 18.0 - 12.1 = 149.9 -> key.
    for (int x = 40; x < 47; ++x)
        EXPECT_NE(at(x, 24), 8) << x;
    EXPECT_EQ(at(47, 24), 8);
    EXPECT_NE(at(48, 24), 8);
    EXPECT_EQ(at(49, 24), 8);
}

TEST(GoldenPicture, PaletteAndEveryLevelMatchTheReferenceModel)
{
    const IndexedTexture expected = ReadGoldenExpected();
    ASSERT_EQ(expected.levels.size(), 6u); // 64 x 64 down to 2 x 2
    ExpectSameTexture(WriteGoldenPac(), expected);
}

} // namespace
