#include "formats/engine/PixelPacking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The word a level stores for one colour, read back from its two bytes.
uint16_t Pack4444(uint32_t colour)
{
    uint8_t bytes[2] = {};
    PackArgb4444(bytes, &colour, 1, 1);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint16_t Pack88(uint32_t colour)
{
    uint8_t bytes[2] = {};
    PackAlphaGrey88(bytes, &colour, 1, 1);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

TEST(PixelPacking, Argb4444RoundsEachChannelToNibbles)
{
    EXPECT_EQ(Pack4444(0xFFFFFFFF), 0xFFFF);
    EXPECT_EQ(Pack4444(0x07080000), 0x0100); // alpha 7 -> 0, red 8 -> 1
    EXPECT_EQ(Pack4444(0x0000F7F8), 0x00FF); // 247 and 248 both -> 15
    EXPECT_EQ(Pack4444(0x80402010), 0x8421);
}

// The reader widens a field n to n * 17; such a byte packs back to n, where
// (v + 8) >> 4 alone would raise 8 to 14 by one (136 -> 9, 238 -> 15). Every
// other byte keeps its rounding.
TEST(PixelPacking, Argb4444PacksAWidenedFieldBackToItself)
{
    EXPECT_EQ(Pack4444(0x88AABBEE), 0x8ABE);
    EXPECT_EQ(Pack4444(0x8789BAEF), 0x89CF); // 135 -> 8, 137 -> 9, 186 -> 12, 239 -> 15
}

TEST(PixelPacking, AlphaGrey88WeightsChannels)
{
    EXPECT_EQ(Pack88(0xFF808080), 0xFF80);
    EXPECT_EQ(Pack88(0xFFFFFFFF), 0xFFFF);
    EXPECT_EQ(Pack88(0x12000000), 0x1200);
    EXPECT_EQ(Pack88(0x00FF0000), 76);  // 0.299 * 255 = 76.245
    EXPECT_EQ(Pack88(0x0000FF00), 150); // 0.587 * 255 = 149.685
    EXPECT_EQ(Pack88(0x000000FF), 29);  // 0.114 * 255 = 29.07
}

// The grey goes through float before it is rounded, ties to even: blue 250
// weighs 28.500000000000007 in double, 28.5 in float, and rounds to 28;
// green 4 and blue 168 give 21.5, which rounds to 22.
TEST(PixelPacking, AlphaGrey88RoundsThroughFloatTiesToEven)
{
    EXPECT_EQ(Pack88(0x000000FA) & 0xFF, 28);
    EXPECT_EQ(Pack88(0x000004A8) & 0xFF, 22);
}

TEST(PixelPacking, PacksEveryPixelInOrder)
{
    const uint32_t colours[6] = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFFFFFFFF, 0x87878787};
    uint8_t bytes[12] = {};
    PackArgb4444(bytes, colours, 3, 2);
    const uint8_t expected[12] = {0x00, 0xF0, 0x00, 0x0F, 0xF0, 0x00, 0x0F, 0x00, 0xFF, 0xFF, 0x88, 0x88};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
}

TEST(PixelPacking, Expand)
{
    const uint16_t words[3] = {0xF00F, 0xFFFF, 0x1234};
    uint32_t colours[3] = {};
    // Fields widen by replication, n * 17: 15 is full intensity and opacity
    // (the reader used to give n * 16, so opaque red came back 0xF0F00000).
    ExpandArgb4444(colours, words, 3);
    EXPECT_EQ(colours[0], 0xFF0000FFu);
    EXPECT_EQ(colours[1], 0xFFFFFFFFu);
    EXPECT_EQ(colours[2], 0x11223344u);
    ExpandAlphaGrey88(colours, words, 3);
    EXPECT_EQ(colours[0], 0xF00F0F0Fu);
    EXPECT_EQ(colours[1], 0xFFFFFFFFu);
    EXPECT_EQ(colours[2], 0x12343434u);
}

// Every 4:4:4:4 word read and packed again is the same word, so a PAA -> PAA
// conversion keeps its texels.
TEST(PixelPacking, Argb4444WordsSurviveExpandAndPack)
{
    std::vector<uint16_t> words(65536);
    for (uint32_t w = 0; w < 65536; ++w)
        words[w] = static_cast<uint16_t>(w);
    std::vector<uint32_t> colours(65536);
    ExpandArgb4444(colours.data(), words.data(), 65536);
    std::vector<uint8_t> bytes(2 * 65536);
    PackArgb4444(bytes.data(), colours.data(), 256, 256);
    for (uint32_t w = 0; w < 65536; ++w)
        ASSERT_EQ(bytes[2 * w] | bytes[2 * w + 1] << 8, static_cast<int>(w)) << std::hex << w;
}

} // namespace
