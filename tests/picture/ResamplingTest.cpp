/*
 * Checks how pictures are halved, doubled and fitted to a size, and the limit on their texel
 * count. The averaging functions are tested first on single values, and later tests use them to
 * compute what the picture operations should produce. Resampling replaces the colour plane, so
 * expected values are worked out from the old texels beforehand or from the function that painted
 * them. A refused operation must leave the picture as it was.
 */
#include "PictureSupport.h"
#include "picture/Picture.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"

#include <gtest/gtest.h>

namespace {

// Texel i (in row order, from 0) holds 0x01020304 x (i + 1).
void Fill(Picture& picture, int width, int height)
{
    // The product is unsigned, so for the large pictures below it wraps instead of overflowing.
    PaintPixels(picture, width, height,
                [width](int x, int y) { return 0x01020304u * static_cast<uint32_t>(y * width + x + 1); });
}

TEST(Averages, RoundingRulesOfTheFourAndTwoColourMeans)
{
    // Average4 rounds to nearest with halves going up, in each byte: 0 + 0 + 1 + 1 gives 0.5 and
    // so 1, while 5 / 4 = 1.25 gives 1 and 7 / 4 = 1.75 gives 2.
    EXPECT_EQ(Average4(0x00000000, 0x00000000, 0x01010101, 0x01010101), 0x01010101u);
    EXPECT_EQ(Average4(0x01010101, 0x01010101, 0x01010101, 0x02020202), 0x01010101u);
    EXPECT_EQ(Average4(0x01010101, 0x02020202, 0x02020202, 0x02020202), 0x02020202u);
    EXPECT_EQ(Average4(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);
    // Average2 behaves as (a + b + 2) / 2 rounded down and limited to 255. Two equal bytes
    // therefore come out one higher: 0 and 0 give 1, 0xFE twice gives 0xFF, and only 0xFF stays as
    // it is.
    EXPECT_EQ(Average2(0x00000000, 0x00000000), 0x01010101u);
    EXPECT_EQ(Average2(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(Average2(0x00000001, 0x00000002), 0x01010102u);
    EXPECT_EQ(Average2(0xFEFEFEFE, 0xFEFEFEFE), 0xFFFFFFFFu);
}

TEST(HalveMip, AveragesBlocksAndEndsAtSmallOrOddEdges)
{
    Picture picture;
    Fill(picture, 4, 4);
    const uint32_t* p = picture.pixels;
    // Pixel 1 of the halved picture covers columns 2 and 3 of rows 0 and 1, which are texels 2, 3,
    // 6 and 7 at a row length of 4.
    const uint32_t expected = Average4(p[2], p[3], p[6], p[7]);
    ASSERT_TRUE(picture.HalveMip());
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.pixels[1], expected);

    Picture flat;
    Fill(flat, 4, 2);
    // An edge of 2 is already too small to halve, and the refusal leaves the width alone too.
    EXPECT_FALSE(flat.HalveMip());
    EXPECT_EQ(flat.width, 4);

    Picture six;
    Fill(six, 6, 6);
    // 6 halves to 3, and the odd edge then stops the next call.
    ASSERT_TRUE(six.HalveMip());
    EXPECT_EQ(six.width, 3);
    EXPECT_FALSE(six.HalveMip());
}

// The colour channels weighted by opacity, rounded to nearest; alpha as Average4.
TEST(Averages, FourColourMeanByOpacity)
{
    const struct {
        const char* what;
        uint32_t texels[4];
        bool alphaIsOpacity;
        uint32_t mean;
    } cases[] = {
        {"one clear texel does not count", {0xFF306090, 0xFF406080, 0xFF5060A0, 0x00000000}, true, 0xBF406090},
        {"the same in the transparency convention",
         {0x00306090, 0x00406080, 0x005060A0, 0xFF000000},
         false,
         0x40406090},
        // red 255 x 255 / 340 = 191.25, blue 255 x 85 / 340 = 63.75
        {"weights 255 and 85", {0xFFFF0000, 0x550000FF, 0x00FFFFFF, 0x0000FF00}, true, 0x55BF0040},
        {"rounded to nearest", {0x01000000, 0x02000002, 0x02000002, 0x00000000}, true, 0x01000002}, // 8 / 5
        {"no opacity keeps the plain mean", {0x00102030, 0x00405060, 0x00000000, 0x00000000}, true, 0x00141C24},
        {"opaque blocks keep the plain mean", {0xFF010203, 0xFF020304, 0xFF030405, 0xFF040506}, true, 0xFF030405},
    };
    // Alpha is the plain mean whatever the colours weigh. With opacities 255 and 85 it is (255 +
    // 85 + 2) / 4, rounded down to 85 or 0x55, although the colours are divided by the full 340.
    for (const auto& c : cases) {
        EXPECT_EQ(Average4ByOpacity(c.texels[0], c.texels[1], c.texels[2], c.texels[3], c.alphaIsOpacity), c.mean)
            << c.what;
    }
}

// A 4 x 4 texture with transparent corners: each halved texel keeps the mean
// of its three opaque colours instead of being darkened by the clear black.
// Premultiplied colours carry their opacity already: their plain mean is the
// weighted one.
TEST(HalveMipByOpacity, TransparentCornersDoNotDarkenTheOpaqueColours)
{
    const uint32_t opaque[3] = {0xFF306090, 0xFF406080, 0xFF5060A0};
    // In each 2 x 2 block, the texel at the picture's corner is clear black and
    // the other three take the three opaque colours.
    auto texel = [&opaque](int x, int y) {
        // Blocks and the places inside a block are numbered alike, row by row from 0 to 3, so the
        // block number is also the place of the picture's corner: block 3, at the bottom right,
        // has it at place 3.
        const int corner = (x / 2) + 2 * (y / 2);
        const int place = (x % 2) + 2 * (y % 2);
        // Adding 3 keeps the left side of the remainder from going negative. As place differs from
        // corner here, the result is 0, 1 or 2, each once per block, and never runs past the three
        // colours.
        return place == corner ? 0x00000000u : opaque[(place - corner + 3) % 4];
    };
    Picture picture;
    PaintPixels(picture, 4, 4, texel, Alpha::Opacity);
    ASSERT_TRUE(picture.HalveMipByOpacity());
    ASSERT_EQ(picture.width, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // The source texels are painted again from the function, because the picture now holds
            // only the halved ones.
            uint32_t block[4];
            for (int i = 0; i < 4; ++i)
                block[i] = texel(2 * x + i % 2, 2 * y + i / 2);
            EXPECT_EQ(picture.pixels[y * 2 + x], 0xBF406090u) << x << "," << y;
            EXPECT_EQ(picture.pixels[y * 2 + x], Average4ByOpacity(block[0], block[1], block[2], block[3], true));
        }
    }

    Picture premultiplied;
    PaintPixels(premultiplied, 4, 4, texel, Alpha::Opacity);
    // Only the flag differs from the plain picture below; the texels are the same. Equal results
    // therefore show that the flag turns the weighting off.
    premultiplied.premultiplied = true;
    Picture plain;
    PaintPixels(plain, 4, 4, texel, Alpha::Opacity);
    ASSERT_TRUE(premultiplied.HalveMipByOpacity());
    ASSERT_TRUE(plain.HalveMip());
    EXPECT_EQ(PixelsOf(premultiplied), PixelsOf(plain));

    Picture flat;
    Fill(flat, 4, 2);
    EXPECT_FALSE(flat.HalveMipByOpacity());
}

TEST(HalveMip, PalettisedPictureIsExpandedAndLosesItsIndices)
{
    Picture picture;
    SetPalette(picture, {0x00406080});
    SetIndices(picture, 4, 4, std::vector<uint8_t>(16, 0));
    ASSERT_TRUE(picture.HalveMip());
    EXPECT_EQ(picture.indices, nullptr);
    // Four equal texels average to themselves, so the palette colour comes through unchanged.
    EXPECT_EQ(picture.pixels[0], 0x00406080u);
}

TEST(HalveWidth, SixByFourGivesThreeByFourAndFillsEveryPixel)
{
    Picture picture;
    Fill(picture, 6, 4);
    // Computed before the call, while the rows are still 6 texels long.
    std::vector<uint32_t> expected;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            expected.push_back(Average2(picture.pixels[y * 6 + 2 * x], picture.pixels[y * 6 + 2 * x + 1]));
    ASSERT_TRUE(picture.HalveWidth());
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(std::vector<uint32_t>(picture.pixels, picture.pixels + 12), expected);
}

TEST(DoubleEdges, InterpolateAndAverageTheLastColumnOrRowWithItself)
{
    Picture picture;
    SetPixels(picture, 2, 1, {0x00000010, 0x00000020});
    ASSERT_TRUE(picture.DoubleWidth());
    ASSERT_EQ(picture.width, 4);
    EXPECT_EQ(picture.pixels[0], 0x00000010u);
    // Old texels land on the even columns and each odd column takes the mean of its two
    // neighbours, here (16 + 32 + 2) / 2 = 25, with 1 in the empty bytes.
    EXPECT_EQ(picture.pixels[1], Average2(0x10, 0x20));
    EXPECT_EQ(picture.pixels[2], 0x00000020u);
    EXPECT_EQ(picture.pixels[3], 0x01010121u); // not an exact copy
    ASSERT_TRUE(picture.DoubleHeight());
    EXPECT_EQ(picture.height, 2);
    // The second row has no row below it and so averages the first with itself, which raises 0x20
    // to 0x21.
    EXPECT_EQ(picture.pixels[4 + 2], Average2(0x20, 0x20));
}

TEST(LimitAspect, DoublesShortEdgesOnly)
{
    struct Case {
        int width, height, wantWidth, wantHeight;
    };
    // The short edge doubles until it is at least 8 and at least an eighth of the long one. For
    // 1024 x 16 that means 16, 32, 64, 128, as 1024 / 8 = 128.
    for (const Case& c : {Case{4, 4, 8, 8}, Case{1024, 16, 1024, 128}, Case{8, 256, 32, 256}, Case{64, 64, 64, 64}}) {
        Picture picture;
        Fill(picture, c.width, c.height);
        EXPECT_TRUE(picture.LimitAspect());
        EXPECT_EQ(picture.width, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(picture.height, c.wantHeight) << c.width << "x" << c.height;
    }
}

TEST(LimitAspect, ZeroEdgeFailsInsteadOfLooping)
{
    Picture picture;
    // Doubling 0 gives 0 again, so the short edge could never reach its minimum.
    picture.width = 0;
    picture.height = 16;
    EXPECT_FALSE(picture.LimitAspect());
}

TEST(ResizeTo, ReachesPowersOfTwoOnly)
{
    Picture picture;
    // The width halves twice, 256 to 128 to 64, while the height doubles once.
    Fill(picture, 256, 32);
    picture.ResizeTo(64, 64);
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 64);

    Picture hundred;
    // 100 halves to 50, and the edges stay there rather than double back to 100.
    Fill(hundred, 100, 100);
    hundred.ResizeTo(64, 64);
    EXPECT_EQ(hundred.width, 50);
    EXPECT_EQ(hundred.height, 50);
}

// The bound holds for the picture as declared and for the shape the aspect
// limit would stretch it to, so a reader refuses both from the header.
TEST(SizeBound, AtMost16384By16384TexelsInAnyShapeAndAnyStretch)
{
    struct Case {
        int64_t width, height;
        const char* reason; // empty when it fits
    };
    // A long strip can still fit: 32768 x 1 grows to 32768 x 4096, half the limit. 65535 x 4096
    // fits as declared, but 4096 is below an eighth of 65535, so it doubles to 8192 and goes over.
    // An edge of 0 makes no texels and is not stretched.
    for (const Case& c : {Case{16384, 16384, ""}, Case{65535, 0, ""}, Case{32768, 1, ""}, Case{1, 32768, ""},
                          Case{1, 1, ""},
                          Case{16385, 16384, "the picture is 16385 x 16384 texels, more than 16384 x 16384"},
                          Case{65535, 65535, "the picture is 65535 x 65535 texels, more than 16384 x 16384"},
                          Case{65535, 4096, "the picture would grow to 65535 x 8192 texels, more than 16384 x 16384"},
                          Case{1, 65535, "the picture would grow to 8192 x 65535 texels, more than 16384 x 16384"},
                          Case{16777216, 1,
                               "the picture would grow to 16777216 x 2097152 texels, more than 16384 x 16384"}}) {
        // Each case gets its own capture, and a size that fits must leave the reason empty.
        const FailureCapture capture;
        EXPECT_EQ(FitsPictureBound(c.width, c.height), *c.reason == '\0') << c.width << "x" << c.height;
        EXPECT_EQ(capture.Reason(), c.reason) << c.width << "x" << c.height;
    }
}

// Pictures that the bound lets in but that resampling would take past it are
// refused before the first doubling: same size, same plane, and the reason.
TEST(SizeBound, GrowthPastTheBoundIsRefusedBeforeAnyDoubling)
{
    struct Case {
        int width, height;
        bool limitAspect; // else ResizeTo(toWidth, toHeight)
        int toWidth, toHeight;
        const char* grownTo;
    };
    // The third case ends at only 8 x 16384, yet it is refused, because its height is counted as
    // grown while the width is still 65535.
    for (const Case& c :
         {Case{65535, 1, true, 0, 0, "65535 x 8192"}, Case{1, 65535, true, 0, 0, "8192 x 65535"},
          Case{65535, 2, false, 8, 16384, "65535 x 16384"}, Case{2, 16384, false, 32768, 16384, "32768 x 16384"}}) {
        Picture picture;
        Fill(picture, c.width, c.height);
        // Kept to show that the plane was not even reallocated; equal sizes alone would not prove
        // that.
        const uint32_t* plane = picture.pixels;
        const FailureCapture capture;
        if (c.limitAspect)
            EXPECT_FALSE(picture.LimitAspect());
        else
            picture.ResizeTo(c.toWidth, c.toHeight);
        EXPECT_EQ(picture.width, c.width) << c.grownTo;
        EXPECT_EQ(picture.height, c.height) << c.grownTo;
        EXPECT_EQ(picture.pixels, plane) << c.grownTo;
        EXPECT_EQ(capture.Reason(),
                  std::string("the picture would grow to ") + c.grownTo + " texels, more than 16384 x 16384");
    }
}

} // namespace
