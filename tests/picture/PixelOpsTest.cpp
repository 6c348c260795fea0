/*
 * Checks the whole-picture colour operations: expanding indices to colours, the grey test, the
 * average colour and the blend of two colours. Each test builds a small picture by hand and
 * compares exact values, so a change in rounding shows up as a failure. The alpha convention
 * passed to SetPixels matters to the averages, since it decides how much each texel weighs.
 */
#include "PictureSupport.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Expand, KeysBecomeClearBlackAndTheCyanKeyTurnsMagentaInThePalette)
{
    Picture picture;
    SetPalette(picture, {0x00102030, kCyanKey, kColourKey});
    // Index 7 is past the three declared entries, and Expand looks it up all the same.
    picture.palette[7] = 0x00777777; // beyond paletteSize, still read
    SetIndices(picture, 4, 1, {0, 1, 2, 7});
    picture.Expand();
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_EQ(picture.pixels[0], 0x00102030u);
    EXPECT_EQ(picture.pixels[1], 0xFF000000u);
    EXPECT_EQ(picture.pixels[2], 0xFF000000u);
    EXPECT_EQ(picture.pixels[3], 0x00777777u);
    EXPECT_EQ(picture.palette[1], kColourKey);
    EXPECT_TRUE(picture.premultiplied);
    EXPECT_FALSE(picture.alphaIsOpacity);
    EXPECT_NE(picture.indices, nullptr);

    // Index 0 now points at the key, so expanding again would turn pixel 0 into 0xFF000000.
    picture.indices[0] = 2; // a second call changes nothing
    picture.Expand();
    EXPECT_EQ(picture.pixels[0], 0x00102030u);
}

TEST(IsGrey, ComparesTheFourBitNibblesOfRedGreenAndBlue)
{
    struct Case {
        uint32_t colour;
        bool grey;
    };
    // The steps do not lie at multiples of 16: 0x00 and 0x07 count as equal, but 0x07 and 0x08 do
    // not. The top byte plays no part.
    for (const Case& c : {Case{0x00F8F0F8, true}, Case{0x00808890, false}, Case{0x12808080, true},
                          Case{0x00070007, true}, Case{0x00080007, false}}) {
        Picture picture;
        SetPixels(picture, 1, 1, {c.colour});
        EXPECT_EQ(picture.IsGrey(), c.grey) << std::hex << c.colour;
    }
    Picture empty;
    EXPECT_TRUE(empty.IsGrey());
}

TEST(AverageColour, OpaqueTwoPixelMeanRoundsHalfToEven)
{
    Picture picture;
    // Red and blue each average to 127.5, which becomes 128, 0x80.
    SetPixels(picture, 2, 1, {0xFF0000FF, 0xFFFF0000}, Alpha::Opacity);
    EXPECT_EQ(picture.AverageColour(), 0xFF800080u);
}

TEST(AverageColour, FullyTransparentPictureAveragesToClearBlack)
{
    Picture picture;
    // With no opacity to weigh the colours by, the result is the same fixed value as for a picture
    // without texels.
    ASSERT_EQ(picture.MakeTransparent(), 0);
    EXPECT_EQ(picture.AverageColour(), 0xFF000000u);
    Picture empty;
    EXPECT_EQ(empty.AverageColour(), 0xFF000000u);
}

// Every colour counts by its opacity, whether the picture stores it straight
// (weighted here) or premultiplied (weighted already): a half-transparent
// picture averages to its own colours, not to colours scaled up towards white.
TEST(AverageColour, ColoursAreWeightedByOpacity)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> pixels;
        Alpha alpha;
        uint32_t average;
    };
    const Case cases[] = {
        {"uniform half-transparent, straight",
         {0x807A685D, 0x807A685D, 0x807A685D, 0x807A685D},
         Alpha::Opacity,
         0x807A685Du},
        // S = 383; red (64 x 255 + 192 x 128) / 383 = 106.8, green 74.8, blue 58.8
        {"opaque, half and clear, straight", {0xFF402010, 0x80C0A090, 0x00FFFFFF}, Alpha::Opacity, 0x806B4B3Bu},
        {"the same in the transparency convention",
         {0x00402010, 0x7FC0A090, 0xFFFFFFFF},
         Alpha::Transparency,
         0x806B4B3Bu},
        // S = 383; red 255 x 255 / 383 = 169.8, blue 128 x 255 / 383 = 85.2
        {"premultiplied", {0x00FF0000, 0x7F000080}, Alpha::Premultiplied, 0xC0AA0055u},
    };
    // The average carries opacity in its top byte in each convention. For S = 383 over three
    // texels that is 127.67, so 0x80; averaging the transparencies instead, 382 / 3 = 127.33,
    // would give 0x7F.
    for (const Case& c : cases) {
        Picture picture;
        SetPixels(picture, static_cast<int32_t>(c.pixels.size()), 1, c.pixels, c.alpha);
        EXPECT_EQ(picture.AverageColour(), c.average) << c.what;
    }
}

TEST(UpdateAverageColour, StoresTheAverage)
{
    Picture picture;
    SetPixels(picture, 1, 1, {0xFF102030}, Alpha::Opacity);
    picture.UpdateAverageColour();
    EXPECT_EQ(picture.averageColour, 0xFF102030u);
}

TEST(LerpColour, WeightsTheFirstColourByXInEveryByte)
{
    // A weight of 0.5 gives 127.5 in three of the bytes, rounded to 0x80.
    EXPECT_EQ(LerpColour(0xFF0000FF, 0x00FF0000, 0.5f), 0x80800080u);
    EXPECT_EQ(LerpColour(0x11223344, 0xAABBCCDD, 1.0f), 0x11223344u);
    EXPECT_EQ(LerpColour(0x11223344, 0xAABBCCDD, 0.0f), 0xAABBCCDDu);
    EXPECT_EQ(LerpColour(0x00000000, 0x000000FF, 0.25f), 0x000000BFu); // 191.25
}

} // namespace
