#include "picture/Picture.h"
#include "picture/Planes.h"
#include "platform/FailureReason.h"
#include "quantizer/SortPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

void SetPalette(Picture& picture, const std::vector<uint32_t>& colours)
{
    picture.paletteSize = static_cast<int32_t>(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        picture.palette[i] = colours[i];
}

std::vector<uint32_t> PaletteOf(const Picture& picture)
{
    return std::vector<uint32_t>(picture.palette, picture.palette + picture.paletteSize);
}

TEST(SortPalette, SortsMergesAndRenumbers)
{
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00FFFFFF, 0x00FF0000, 0x000000FF, 0x0000FFFF, 0x00FF00FF, 0x00FF0000});
    picture.width = 7;
    picture.height = 1;
    picture.indices = NewIndexPlane(7);
    for (uint8_t i = 0; i < 7; ++i)
        picture.indices[i] = i;
    picture.lookupCache = NewIndexPlane(32768);
    SortPalette(picture);
    EXPECT_EQ(PaletteOf(picture), (std::vector<uint32_t>{0x00FFFFFF, 0x00FF00FF, 0x00FF0000, 0x000000FF, 0x00000000}));
    EXPECT_EQ(std::vector<uint8_t>(picture.indices, picture.indices + 7), (std::vector<uint8_t>{4, 0, 2, 3, 1, 1, 2}));
    EXPECT_EQ(picture.lookupCache, nullptr);

    SortPalette(picture); // a second run changes nothing
    EXPECT_EQ(PaletteOf(picture).size(), 5u);
    EXPECT_EQ(std::vector<uint8_t>(picture.indices, picture.indices + 7), (std::vector<uint8_t>{4, 0, 2, 3, 1, 1, 2}));
}

TEST(SortPalette, SeparateRunsOfEqualColoursAllCollapse)
{
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00808080, 0x00000000, 0x00808080, 0x00000000, 0x00FFFFFF, 0x00000000});
    picture.width = 7;
    picture.height = 1;
    picture.indices = NewIndexPlane(7);
    for (uint8_t i = 0; i < 7; ++i)
        picture.indices[i] = i;
    SortPalette(picture);
    EXPECT_EQ(PaletteOf(picture), (std::vector<uint32_t>{0x00FFFFFF, 0x00808080, 0x00000000}));
    EXPECT_EQ(std::vector<uint8_t>(picture.indices, picture.indices + 7), (std::vector<uint8_t>{2, 1, 2, 1, 2, 0, 2}));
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
    SetPalette(picture, {0x00112233, 0x00445566, 0x0000FFFF});
    picture.width = 2;
    picture.height = 2;
    picture.indices = NewIndexPlane(4);
    const uint8_t indices[4] = {0, 1, 2, 3};
    std::copy(indices, indices + 4, picture.indices);
    ClearFailureReason();
    testing::internal::CaptureStdout();
    EXPECT_EQ(SortPalette(picture), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pallete color error.\n");
    EXPECT_EQ(FailureReason(), "the texel at 1, 1 holds palette index 3, but the palette has 3 colours");
    EXPECT_EQ(PaletteOf(picture), (std::vector<uint32_t>{0x00112233, 0x00445566, 0x0000FFFF}));
    EXPECT_TRUE(std::equal(indices, indices + 4, picture.indices));
}

} // namespace
