#include "driver/CombineTransition.h"
#include "picture/Picture.h"
#include "picture/Planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 4;

// The corner sources carry the column weight fx in red and the row weight fy
// in green: blended, a texel is red 240 fx, green 240 fy, blue 0, alpha byte 0.
constexpr uint32_t kSource1 = 0x00F0F000; // last columns, last rows
constexpr uint32_t kSource2 = 0x0000F000; // first columns, last rows
constexpr uint32_t kSource3 = 0x00F00000; // last columns, first rows
constexpr uint32_t kSource4 = 0x00000000; // first columns, first rows

// A picture of one colour word, alpha byte 0 being opaque as in the combine.
void MakeFlat(Picture& picture, uint32_t colour, int32_t width = kWidth, int32_t height = kHeight)
{
    picture.width = width;
    picture.height = height;
    picture.pixels = NewColourPlane(picture.PixelCount());
    ASSERT_NE(picture.pixels, nullptr);
    std::fill_n(picture.pixels, picture.PixelCount(), colour);
}

struct Sources {
    Sources()
    {
        MakeFlat(picture[0], kSource1);
        MakeFlat(picture[1], kSource2);
        MakeFlat(picture[2], kSource3);
        MakeFlat(picture[3], kSource4);
    }

    bool Combine(float xBorder, float yBorder)
    {
        return CombineTransition(picture[0], picture[1], picture[2], picture[3], mask, water, xBorder, yBorder);
    }

    uint32_t Texel(int x, int y) const { return picture[0].pixels[y * kWidth + x]; }

    Picture picture[4];
    Picture mask;
    Picture water;
};

// The border is width x fraction texels, truncated; the weight is 0 before the
// border, 1 past width - border, and runs linearly from 0 at the border to 1 at
// width - border. Fractions outside 0..0.5 still give each texel a weight
// within 0..1: a border wider than the picture counts as the picture's edge,
// one below minus the edge as minus the edge, and a NaN as no border.
TEST(CombineTransition, BorderFractionsGiveTheBandsAndTheRamp)
{
    struct Case {
        const char* what;
        float xBorder;
        float yBorder;
        int red[kWidth];    // 240 fx of each column
        int green[kHeight]; // 240 fy of each row
    };
    const Case cases[] = {
        {"quarter borders: x 2, y 1", 0.25f, 0.25f, {0, 0, 0, 60, 120, 180, 240, 240}, {0, 0, 120, 240}},
        {"default borders: x 1, y 0", 0.125f, 0.125f, {0, 0, 40, 80, 120, 160, 200, 240}, {0, 60, 120, 180}},
        {"half the width: the bands meet and the ramp has no width",
         0.5f,
         0.25f,
         {0, 0, 0, 0, 0, 240, 240, 240},
         {0, 0, 120, 240}},
        {"negative: x -8, every column on the ramp from -8 to 16",
         -1.0f,
         0.25f,
         {80, 90, 100, 110, 120, 130, 140, 150},
         {0, 0, 120, 240}},
        {"no border", 0.0f, 0.25f, {0, 30, 60, 90, 120, 150, 180, 210}, {0, 0, 120, 240}},
        {"NaN: no border", NAN, 0.25f, {0, 30, 60, 90, 120, 150, 180, 210}, {0, 0, 120, 240}},
        {"wider than the picture: the first columns' sources everywhere", 1e30f, 0.25f, {}, {0, 0, 120, 240}},
        {"infinite: the first rows' sources everywhere", 0.25f, INFINITY, {0, 0, 0, 60, 120, 180, 240, 240}, {}},
        {"minus infinity: y -4, every row on the ramp from -4 to 8",
         0.25f,
         -INFINITY,
         {0, 0, 0, 60, 120, 180, 240, 240},
         {80, 100, 120, 140}},
    };
    for (const Case& c : cases) {
        Sources sources;
        ASSERT_TRUE(sources.Combine(c.xBorder, c.yBorder)) << c.what;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t expected = uint32_t(c.red[x]) << 16 | uint32_t(c.green[y]) << 8;
                EXPECT_EQ(sources.Texel(x, y), expected) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST(CombineTransition, WaterShowsAsBrightAsTheMaskIsAndNeedsBoth)
{
    // Sources of one colour blend to that colour wherever the weights fall.
    const uint32_t terrain = 0x00F00000; // red 240
    const uint32_t water = 0x000000C8;   // blue 200
    const int maskBytes[kWidth] = {0, 51, 102, 153, 204, 255, 255, 0};
    // Mask m = byte / 255 lays water x m over terrain x (1 - m).
    const uint32_t withWater[kWidth] = {0x00F00000, 0x00C00028, 0x00900050, 0x00600078,
                                        0x003000A0, 0x000000C8, 0x000000C8, 0x00F00000};

    struct Overlay {
        const char* what;
        bool mask;
        bool water;
    };
    for (const Overlay overlay :
         {Overlay{"mask and water", true, true}, {"mask alone", true, false}, {"water alone", false, true}}) {
        Sources sources;
        for (Picture& source : sources.picture)
            std::fill_n(source.pixels, source.PixelCount(), terrain);
        if (overlay.water)
            MakeFlat(sources.water, water);
        if (overlay.mask) {
            // Only the lowest byte of the mask counts.
            MakeFlat(sources.mask, 0);
            for (int i = 0; i < kWidth * kHeight; ++i)
                sources.mask.pixels[i] = 0x00FFFF00 | uint32_t(maskBytes[i % kWidth]);
        }
        ASSERT_TRUE(sources.Combine(0.125f, 0.125f)) << overlay.what;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const uint32_t expected = overlay.mask && overlay.water ? withWater[i % kWidth] : terrain;
            EXPECT_EQ(sources.Texel(i % kWidth, i / kWidth), expected) << overlay.what << " at " << i;
        }
    }
}

TEST(CombineTransition, WaterWithHardAlphaGivesTheResultHardAlpha)
{
    Sources sources;
    MakeFlat(sources.water, 0);
    sources.water.hardAlpha = true;
    sources.picture[0].paletteSize = 3;
    ASSERT_TRUE(sources.Combine(0.125f, 0.125f));
    EXPECT_TRUE(sources.picture[0].hardAlpha);
    EXPECT_EQ(sources.picture[0].paletteSize, 0);
}

TEST(CombineTransition, SourcesOfDifferentSizesAreNotBlended)
{
    Sources sources;
    sources.picture[2].Free();
    MakeFlat(sources.picture[2], kSource3, kWidth, kHeight * 2);
    EXPECT_FALSE(sources.Combine(0.125f, 0.125f));
    EXPECT_EQ(sources.Texel(0, 0), kSource1);
}

} // namespace
