#include "formats/engine/PixelPacking.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The word a level stores for one colour, read back from its two bytes.
uint16_t FromBytes(const uint16_t& word)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&word);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint16_t Pack4444(uint32_t colour)
{
    uint16_t word = 0;
    PackArgb4444(&word, &colour, 1, 1);
    return FromBytes(word);
}

uint16_t Pack88(uint32_t colour)
{
    uint16_t word = 0;
    PackAlphaGrey88(&word, &colour, 1, 1);
    return FromBytes(word);
}

TEST(PixelPacking, Argb4444RoundsEachChannelToNibbles)
{
    EXPECT_EQ(Pack4444(0xFFFFFFFF), 0xFFFF);
    EXPECT_EQ(Pack4444(0x08090000), 0x0100); // alpha 8 -> 0, red 9 -> 1
    EXPECT_EQ(Pack4444(0x0000F6F7), 0x00EF); // 246 -> 14, 247 -> 15
    EXPECT_EQ(Pack4444(0x80402010), 0x8421);
}

// Each byte packs to the field whose widened byte n * 17 is nearest, so no
// byte reads back brighter or darker by more than 8, none is biased upwards,
// and a byte n * 17 packs back to n.
TEST(PixelPacking, Argb4444PacksEveryByteToTheNearestField)
{
    for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t field = Pack4444(v << 24 | v << 16 | v << 8 | v) & 0xF;
        EXPECT_EQ(field, (v + 8) / 17) << v;
        uint32_t back = 0;
        const uint16_t word = static_cast<uint16_t>(field);
        ExpandArgb4444(&back, &word, 1);
        EXPECT_LE(std::abs(static_cast<int>(back & 0xFF) - static_cast<int>(v)), 8) << v;
    }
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
    uint16_t words[6] = {};
    PackArgb4444(words, colours, 3, 2);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(words);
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
    std::vector<uint16_t> packed(65536);
    PackArgb4444(packed.data(), colours.data(), 256, 256);
    for (uint32_t w = 0; w < 65536; ++w)
        ASSERT_EQ(FromBytes(packed[w]), static_cast<int>(w)) << std::hex << w;
}

} // namespace
