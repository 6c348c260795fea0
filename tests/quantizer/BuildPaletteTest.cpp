#include "PictureSupport.h"
#include "picture/Picture.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/ColourCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const std::vector<uint32_t> kFixed = {0x000000, 0x0000FF, 0x00FF00, 0x00FEFE, 0xFF0000, 0xFE00FE, 0xFFFF00, 0xFFFFFF};

// A picture of one row of the given colour words.
void SetRow(Picture& picture, const std::vector<uint32_t>& pixels, Alpha alpha = Alpha::Transparency)
{
    SetPixels(picture, static_cast<int32_t>(pixels.size()), 1, pixels, alpha);
}

std::vector<uint32_t> Concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lowest member of a 5:5:5 cell: each channel with its low three bits clear.
uint32_t CellColour(int32_t cell)
{
    const uint32_t i = static_cast<uint32_t>(cell);
    return ((i >> 10) & 31) << 19 | ((i >> 5) & 31) << 11 | (i & 31) << 3;
}

// count distinct cells in scrambled order, each colour carrying noise in its
// low three bits; also returns the colours in ascending cell order. A cell's
// colour is the mean of its pixels, so a cell of one pixel gives that pixel's
// colour back, noise included.
std::vector<uint32_t> DistinctCells(int count, std::vector<uint32_t>& cellColours)
{
    std::vector<uint32_t> pixels;
    for (int i = 0; i < count; ++i) {
        const int32_t cell = (i * 1237 + 11) % kColourCells;
        pixels.push_back(CellColour(cell) | static_cast<uint32_t>(i % 8) * 0x010101u);
    }
    cellColours = pixels;
    std::sort(cellColours.begin(), cellColours.end(),
              [](uint32_t a, uint32_t b) { return ColourCell(a) < ColourCell(b); });
    return pixels;
}

TEST(BuildPalette, WithoutAColourPlaneThePaletteStays)
{
    Picture picture;
    SetPalette(picture, {0x123456, 0x654321});
    BuildPalette(picture);
    EXPECT_EQ(PaletteOf(picture), (std::vector<uint32_t>{0x123456, 0x654321}));
}

TEST(BuildPalette, UpTo248CellsBecomeThePaletteInCellOrder)
{
    Picture picture;
    std::vector<uint32_t> cellColours;
    SetRow(picture, DistinctCells(248, cellColours));
    BuildPalette(picture);
    EXPECT_EQ(PaletteOf(picture), Concat(kFixed, cellColours));
}

TEST(BuildPalette, Over248CellsAreSplitInto248Boxes)
{
    Picture picture;
    std::vector<uint32_t> cellColours;
    SetRow(picture, DistinctCells(249, cellColours));
    BuildPalette(picture);
    ASSERT_EQ(picture.paletteSize, 256);
    EXPECT_EQ(std::vector<uint32_t>(picture.palette, picture.palette + 8), kFixed);
    // 248 boxes for 249 cells: every box but one holds a single cell and
    // gives its colour back exactly.
    int exact = 0;
    for (int i = 8; i < 256; ++i)
        exact += std::count(cellColours.begin(), cellColours.end(), picture.palette[i]) > 0;
    EXPECT_EQ(exact, 247);
}

TEST(BuildPalette, TransparencyReservesTheLastEntryForTheKey)
{
    Picture picture;
    std::vector<uint32_t> cellColours;
    std::vector<uint32_t> pixels = DistinctCells(247, cellColours);
    pixels[5] |= 0x40000000; // transparency 64 counts in a straight picture
    SetRow(picture, pixels);
    BuildPalette(picture);
    EXPECT_EQ(PaletteOf(picture), Concat(Concat(kFixed, cellColours), {kColourKey}));

    pixels = DistinctCells(248, cellColours);
    pixels[0] |= 0xFF000000;
    SetRow(picture, pixels);
    BuildPalette(picture);
    ASSERT_EQ(picture.paletteSize, 256);
    EXPECT_EQ(picture.palette[255], kColourKey);
}

TEST(BuildPalette, TransparentSourceGivesTenEntries)
{
    Picture picture;
    ASSERT_EQ(picture.MakeTransparent(), 0);
    BuildPalette(picture);
    EXPECT_EQ(PaletteOf(picture), Concat(kFixed, {0x000000, kColourKey}));
    EXPECT_EQ(picture.palette[10], 0u);
}

TEST(BuildPalette, SmallPalettesOfOnePixel)
{
    struct Case {
        uint32_t pixel;
        bool premultiplied;
        std::vector<uint32_t> tail;
    };
    const Case cases[] = {
        // A cell's colour is the mean of its pixels, no longer its lowest
        // member: pure white stays 255 (was 248), low bits stay (were dropped).
        {0x00FFFFFF, false, {0xFFFFFF}},
        {0x00070707, false, {0x070707}},
        {0x3F808080, false, {0x808080}},             // transparency 63: still opaque
        {0x40808080, false, {0x808080, kColourKey}}, // 64: transparent
        // Premultiplied, any transparency counts, and the colour is
        // unpremultiplied first: 128 x 255/192 = 170, the cell's mean.
        {0x3F808080, true, {0xAAAAAA, kColourKey}},
        {0xFF808080, true, {0x000000, kColourKey}},
    };
    for (const Case& c : cases) {
        Picture picture;
        SetRow(picture, {c.pixel}, c.premultiplied ? Alpha::Premultiplied : Alpha::Transparency);
        BuildPalette(picture);
        EXPECT_EQ(PaletteOf(picture), Concat(kFixed, c.tail)) << std::hex << c.pixel;
    }
}

TEST(CountColours, RequiredColoursRaiseTheirCellPerListing)
{
    Picture picture;
    SetRow(picture, {0x00102030, 0x00102037, 0x00800000});
    picture.requiredColours.push_back(0x00800000);
    picture.requiredColours.push_back(0x00123456); // not in the picture
    picture.requiredColours.push_back(0x00800101); // same cell as the first
    std::vector<ColourCount> colours;
    EXPECT_FALSE(CountColours(picture, colours));
    ASSERT_EQ(colours.size(), 2u);
    // The mean of its two pixels: blue (0x30 + 0x37 + 1) / 2 = 0x34.
    EXPECT_EQ(colours[0].colour, 0x102034u);
    EXPECT_EQ(colours[0].weight, 2.0f);
    EXPECT_EQ(colours[1].colour, 0x800000u);
    EXPECT_EQ(colours[1].weight, 1.0f + 2 * 1024.0f);
}

} // namespace
