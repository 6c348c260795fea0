/*
 * Runs SortPalette on small palettes and compares the palette and index plane it leaves with
 * literal values. The cases pin down the order (brightest first), the merging of equal colours,
 * cyan turning into the key colour, and a picture left unchanged when an index is out of range.
 * SortPalette works in place, so each case builds its picture before the call and reads the same
 * picture back afterwards.
 */
#include "PictureSupport.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "base/Failure.h"
#include "quantizer/SortPalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SortPalette, SortsMergesAndRenumbers)
{
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00FFFFFF, 0x00FF0000, 0x000000FF, 0x0000FFFF, 0x00FF00FF, 0x00FF0000});
    SetIndices(picture, 7, 1, {0, 1, 2, 3, 4, 5, 6});
    // Set after the builders, which both drop the lookup cache; set earlier, the null check below
    // would hold whatever SortPalette did.
    picture.lookupCache = NewIndexPlane(32768);
    SortPalette(picture);
    // Cyan, entry 4, turns into the key and merges with entry 5, so both texels end at index 1.
    // Red and blue are equally bright, and the larger word goes first.
    EXPECT_EQ(PaletteOf(picture), (std::vector<uint32_t>{0x00FFFFFF, 0x00FF00FF, 0x00FF0000, 0x000000FF, 0x00000000}));
    EXPECT_EQ(IndicesOf(picture), (std::vector<uint8_t>{4, 0, 2, 3, 1, 1, 2}));
    EXPECT_EQ(picture.lookupCache, nullptr);

    SortPalette(picture); // a second run changes nothing
    EXPECT_EQ(PaletteOf(picture).size(), 5u);
    EXPECT_EQ(IndicesOf(picture), (std::vector<uint8_t>{4, 0, 2, 3, 1, 1, 2}));
}

TEST(SortPalette, SeparateRunsOfEqualColoursAllCollapse)
{
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00808080, 0x00000000, 0x00808080, 0x00000000, 0x00FFFFFF, 0x00000000});
    SetIndices(picture, 7, 1, {0, 1, 2, 3, 4, 5, 6});
    SortPalette(picture);
    EXPECT_EQ(PaletteOf(picture), (std::vector<uint32_t>{0x00FFFFFF, 0x00808080, 0x00000000}));
    EXPECT_EQ(IndicesOf(picture), (std::vector<uint8_t>{2, 1, 2, 1, 2, 0, 2}));
}

TEST(SortPalette, SingleCyanEntryBecomesTheKey)
{
    Picture picture;
    SetPalette(picture, {kCyanKey});
    SortPalette(picture);
    EXPECT_EQ(PaletteOf(picture), std::vector<uint32_t>{kColourKey});
}

TEST(SortPalette, TrueColourPictureIsLeftAlone)
{
    Picture picture;
    picture.lookupCache = NewIndexPlane(32768);
    SortPalette(picture);
    EXPECT_NE(picture.lookupCache, nullptr);
}

TEST(SortPalette, IndexOutsideThePaletteFailsAndLeavesThePictureAlone)
{
    Picture picture;
    // With cyan here, a key replacement done before the failure would show in the palette
    // comparison below.
    SetPalette(picture, {0x00112233, 0x00445566, 0x0000FFFF});
    const std::vector<uint8_t> indices = {0, 1, 2, 3};
    SetIndices(picture, 2, 2, indices);
    const FailureCapture capture;
    testing::internal::CaptureStdout();
    EXPECT_EQ(SortPalette(picture), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pallete color error.\n");
    EXPECT_EQ(capture.Reason(), "the texel at 1, 1 holds palette index 3, but the palette has 3 colours");
    EXPECT_EQ(PaletteOf(picture), (std::vector<uint32_t>{0x00112233, 0x00445566, 0x0000FFFF}));
    EXPECT_EQ(IndicesOf(picture), indices);
}

} // namespace
