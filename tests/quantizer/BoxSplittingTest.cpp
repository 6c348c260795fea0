#include "quantizer/BoxSplitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

uint32_t MeanColour(const ColourBox& box)
{
    uint32_t colour = 0;
    for (int axis = 0; axis < 3; ++axis)
        colour = colour << 8 | static_cast<uint32_t>(std::lrint(box.mean[axis] * 255.0f));
    return colour;
}

std::vector<uint32_t> Cut(std::vector<ColourCount> colours, int32_t target, std::vector<ColourBox>* out = nullptr)
{
    ColourBox boxes[kMaxColourBoxes + 2];
    const int32_t count = CutIntoBoxes(colours.data(), static_cast<int32_t>(colours.size()), target, boxes);
    std::vector<uint32_t> means;
    for (int32_t i = 0; i < count; ++i)
        means.push_back(MeanColour(boxes[i]));
    if (out)
        out->assign(boxes, boxes + count);
    return means;
}

TEST(ColourBox, EmptyAndPointBoxes)
{
    const ColourBox empty = ColourBox::Empty(0);
    EXPECT_EQ(empty.min[0], 1.0f);
    EXPECT_EQ(empty.max[0], 0.0f);
    EXPECT_FALSE(empty.CanSplit());

    ColourBox box = ColourBox::Empty(0);
    const ColourCount entries[] = {{3.0f, 0x00102030}};
    box.AddPoint(entries[0]);
    box.ComputeError(entries);
    EXPECT_EQ(box.weight, 3.0f);
    // Merging into an empty box still goes through the weighted sum in
    // single precision, which need not give the point's value back.
    const float point = static_cast<float>(0x20 * (1.0 / 255));
    EXPECT_EQ(box.mean[1], (point * 3.0f + 0.0f * 0.0f) * (1.0f / 3.0f));
    EXPECT_LT(box.error, 1e-12);
    EXPECT_FALSE(box.CanSplit()) << "a single cell cannot be split";
}

TEST(ColourBox, TwoCellsCanSplitAlongTheWidestWeightedAxis)
{
    // Red and blue both span 8 steps, but red weighs more (0.299 > 0.114).
    const ColourCount entries[] = {{1.0f, 0x00000000}, {1.0f, 0x00080008}};
    ColourBox box = ColourBox::Empty(0);
    box.AddPoint(entries[0]);
    box.AddPoint(entries[1]);
    box.ComputeError(entries);
    EXPECT_TRUE(box.CanSplit());
    EXPECT_EQ(box.SplitAxis(), 0);
    // Each entry is 4/255 from the mean on red and blue.
    const double d = 4.0 / 255;
    EXPECT_NEAR(box.error, 2 * ((0.299 * d) * (0.299 * d) + (0.114 * d) * (0.114 * d)), 1e-12);
    box.Collapse();
    EXPECT_FALSE(box.CanSplit());
}

TEST(ColourBox, NarrowExtentsCountAsZeroAndTiesEndOnBlue)
{
    ColourBox box = ColourBox::Empty(0);
    const ColourCount grey[] = {{1.0f, 0x00000000}, {1.0f, 0x00F8F8F8}};
    box.AddPoint(grey[0]);
    box.AddPoint(grey[1]);
    EXPECT_EQ(box.SplitAxis(), 1) << "green weighs most";
    box.max[1] = box.min[1] + 0.015f; // below 1/63: counts as 0
    EXPECT_EQ(box.SplitAxis(), 0);
    box.max[0] = box.min[0] + 0.015f;
    box.max[2] = box.min[2] + 0.015f;
    EXPECT_FALSE(box.CanSplit());
    EXPECT_EQ(box.SplitAxis(), 2) << "all zero";
}

TEST(CutIntoBoxes, ChildrenReplaceTheirParentAtTheEndOfTheList)
{
    // Mean red of the three is 88/255: black and 16 go low, 248 high. Then
    // the low box (the only one with two cells) splits at 8/255.
    const std::vector<ColourCount> colours = {{1.0f, 0x00000000}, {1.0f, 0x00100000}, {1.0f, 0x00F80000}};
    EXPECT_EQ(Cut(colours, 2), (std::vector<uint32_t>{0x080000, 0xF80000}));
    EXPECT_EQ(Cut(colours, 3), (std::vector<uint32_t>{0xF80000, 0x000000, 0x100000}));
    EXPECT_EQ(Cut(colours, 10).size(), 3u) << "splitting stops when no box can be split";
}

TEST(CutIntoBoxes, HeavierCellsDrawTheMean)
{
    // The weight a required colour adds to its cell pulls the box mean.
    std::vector<ColourCount> colours = {{1.0f, 0x00404040}, {1.0f, 0x00484848}, {1.0f, 0x00F8F8F8}};
    EXPECT_EQ(Cut(colours, 2), (std::vector<uint32_t>{0x444444, 0xF8F8F8}));
    colours[1].weight += 1024.0f;
    EXPECT_EQ(Cut(colours, 2), (std::vector<uint32_t>{0x484848, 0xF8F8F8}));
}

TEST(CutIntoBoxes, LargestErrorFirst)
{
    // The wide pair on green outweighs the narrow pair on blue.
    const std::vector<ColourCount> colours = {
        {1.0f, 0x00000000}, {1.0f, 0x00000010}, {1.0f, 0x00008000}, {1.0f, 0x0000F000}};
    EXPECT_EQ(Cut(colours, 3), (std::vector<uint32_t>{0x000008, 0x008000, 0x00F000}));
}

TEST(CutIntoBoxes, ABoxWhoseMeanLandsOnAnEndCollapsesAndSplittingGoesOn)
{
    // A heavy cell swallows its light neighbour in single precision: the mean
    // is exactly the heavy cell's float value, which lies above its exact
    // channel value, so both entries fall below the threshold and the upper
    // child stays empty. The blue pair still splits afterwards.
    const float heavy = 67108864.0f; // 2^26
    const std::vector<ColourCount> colours = {
        {1.0f, 0x00780000}, {heavy, 0x00800000}, {1.0f, 0x008000E8}, {1.0f, 0x008000F8}};
    std::vector<ColourBox> boxes;
    const std::vector<uint32_t> means = Cut(colours, 8, &boxes);
    ASSERT_EQ(means.size(), 3u);
    EXPECT_EQ(means[0], 0x800000u);
    EXPECT_EQ(boxes[0].min[0], boxes[0].max[0]) << "collapsed";
    EXPECT_EQ(boxes[0].count, 2);
    EXPECT_EQ(means[1], 0x8000E8u);
    EXPECT_EQ(means[2], 0x8000F8u);
}

} // namespace
