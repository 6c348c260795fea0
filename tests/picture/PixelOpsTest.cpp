/*
 * Checks operations on the texels of one picture: expanding indices to colours, the grey test, the
 * opacity-weighted average, and the blend of two colours. Expand fills the colour plane that the
 * other picture operations read. The averages depend on the alpha convention the texels were set
 * with, and the expected values pin down the rounding as well.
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

    // With a colour plane present, Expand leaves it alone. Had it run again, texel 0 would now be
    // clear black, since entry 2 is the key.
    picture.indices[0] = 2; // a second call changes nothing
    picture.Expand();
    EXPECT_EQ(picture.pixels[0], 0x00102030u);
}

// The nibbles are rounded, not cut off: 0x07 goes to 0 but 0x08 goes to 1, which is why the last
// case is not grey. 0xF8 must stop at 15 to equal 0xF0. Alpha plays no part.
TEST(IsGrey, ComparesTheFourBitNibblesOfRedGreenAndBlue)
{
    struct Case {
        uint32_t colour;
        bool grey;
    };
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
    SetPixels(picture, 2, 1, {0xFF0000FF, 0xFFFF0000}, Alpha::Opacity);
    // Red and blue are each 255 / 2 = 127.5, which goes to the even 128.
    EXPECT_EQ(picture.AverageColour(), 0xFF800080u);
}

// With a total opacity of zero there is nothing to divide by, so a fixed colour is returned, the
// same as without any texels.
TEST(AverageColour, FullyTransparentPictureAveragesToClearBlack)
{
    Picture picture;
    ASSERT_EQ(picture.MakeTransparent(), 0);
    EXPECT_EQ(picture.AverageColour(), 0xFF000000u);
    Picture empty;
    EXPECT_EQ(empty.AverageColour(), 0xFF000000u);
}

TEST(AverageColour, PremultipliedColoursAreWeightedByOpacity)
{
    // Transparency convention: the first pixel is opaque red, the second half
    // transparent blue-ish, premultiplied.
    Picture picture;
    SetPixels(picture, 2, 1, {0x00FF0000, 0x7F000080}, Alpha::Premultiplied);
    const uint32_t average = picture.AverageColour();
    // S = 255 + 128 = 383; red = 255 * 255 / 383, blue = 128 * (128/255) * 255 / 383
    EXPECT_EQ(average >> 24, 192u); // 191.5 rounds to even
    // 65025 / 383 = 169.8 for red, and 16384 / 383 = 42.8 for blue.
    EXPECT_EQ((average >> 16) & 0xFF, 170u);
    EXPECT_EQ(average & 0xFF, 43u);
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
    EXPECT_EQ(LerpColour(0xFF0000FF, 0x00FF0000, 0.5f), 0x80800080u);
    EXPECT_EQ(LerpColour(0x11223344, 0xAABBCCDD, 1.0f), 0x11223344u);
    EXPECT_EQ(LerpColour(0x11223344, 0xAABBCCDD, 0.0f), 0xAABBCCDDu);
    EXPECT_EQ(LerpColour(0x00000000, 0x000000FF, 0.25f), 0x000000BFu); // 191.25
}

} // namespace
