#include "picture/DiffusionKernel.h"
#include "picture/ErrorRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const DiffusionKernel& Kernel()
{
    return JarvisJudiceNinkeKernel();
}

TEST(DiffusionKernel, WeightsAreFloatProductsOfTheFloatScale)
{
    const DiffusionKernel& kernel = Kernel();
    ASSERT_EQ(kernel.rows, 3);
    ASSERT_EQ(kernel.columns, 5);
    // The weights in the table add up to 48, so an inner texel passes on its whole error. The
    // comparison is exact: 7.0f / 48.0f may differ from k * 7.0f in the last bit.
    const float k = 1.0f / 48.0f;
    const int expected[3][5] = {{0, 0, 0, 7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(kernel.Weight(j, i), k * static_cast<float>(expected[j][i])) << j << "," << i;
    }
}

// Four different errors, one per channel (blue, green, red, alpha).
const float kErrors[4] = {48.0f, -96.0f, 24.0f, 4.8f};

ChannelVector Make(float scale)
{
    float lanes[4];
    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = scale * kErrors[lane];
    return ChannelVector::Load(lanes);
}

// Walks the current row, spreading scale[x] x kErrors from each column x
// (0: nothing), and returns the pending errors the walk saw per column.
std::vector<ChannelVector> Walk(ErrorRows& rows, const std::vector<float>& scale)
{
    std::vector<ChannelVector> seen;
    ErrorRows::RowWalk walk(rows);
    for (float s : scale) {
        seen.push_back(walk.Pending());
        walk.Spread(Make(s));
    }
    walk.End();
    return seen;
}

TEST(ErrorRows, SpreadsEveryChannelOverTheWholeKernelInsideThePicture)
{
    const DiffusionKernel& kernel = Kernel();
    ErrorRows rows(kernel, 7);
    ASSERT_TRUE(rows.IsValid());
    const std::vector<ChannelVector> seen = Walk(rows, {0, 0, 0, 1, 0, 0, 0});
    for (int lane = 0; lane < 4; ++lane) {
        const float e = kErrors[lane];
        // Current row: only the two texels to the right.
        for (int x = 0; x < 7; ++x) {
            const float expected = x == 4 ? e * kernel.Weight(0, 3) : x == 5 ? e * kernel.Weight(0, 4) : 0.0f;
            EXPECT_EQ(seen[x].Lane(lane), expected) << lane << " " << x;
        }
    }
    EXPECT_NEAR(seen[4].Lane(0), 7.0f, 1e-5f);
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane) {
        for (int x = 0; x < 7; ++x) {
            const int i = x - 3 + 2;
            EXPECT_EQ(rows.At(x).Lane(lane), (i >= 0 && i < 5) ? kErrors[lane] * kernel.Weight(1, i) : 0.0f)
                << lane << " " << x;
        }
    }
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane) {
        for (int x = 0; x < 7; ++x) {
            const int i = x - 3 + 2;
            EXPECT_EQ(rows.At(x).Lane(lane), (i >= 0 && i < 5) ? kErrors[lane] * kernel.Weight(2, i) : 0.0f)
                << lane << " " << x;
        }
    }
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(rows.At(x).Lane(lane), 0.0f) << "the last row starts again at zero";
}

TEST(ErrorRows, OnePixelWideKeepsOnlyTheCentreColumn)
{
    const DiffusionKernel& kernel = Kernel();
    ErrorRows rows(kernel, 1);
    ASSERT_TRUE(rows.IsValid());
    Walk(rows, {1});
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(rows.At(0).Lane(lane), kErrors[lane] * kernel.Weight(1, 2)) << lane;
    EXPECT_NEAR(rows.At(0).Lane(0), 7.0f, 1e-5f);
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(rows.At(0).Lane(lane), kErrors[lane] * kernel.Weight(2, 2)) << lane;
    EXPECT_NEAR(rows.At(0).Lane(0), 5.0f, 1e-5f);
}

TEST(ErrorRows, ErrorsAddUpAtEdgesInTexelOrder)
{
    // Texels at both edges lose the weights that fall outside; a cell adds
    // the contributions in the order the texels are mapped.
    const DiffusionKernel& kernel = Kernel();
    ErrorRows rows(kernel, 2);
    const std::vector<ChannelVector> seen = Walk(rows, {1, 2});
    for (int lane = 0; lane < 4; ++lane) {
        const float e = kErrors[lane];
        EXPECT_EQ(seen[0].Lane(lane), 0.0f) << lane;
        EXPECT_EQ(seen[1].Lane(lane), e * kernel.Weight(0, 3)) << lane;
    }
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane) {
        const float e1 = kErrors[lane], e2 = 2.0f * kErrors[lane];
        EXPECT_EQ(rows.At(0).Lane(lane), 0.0f + e1 * kernel.Weight(1, 2) + e2 * kernel.Weight(1, 1)) << lane;
        EXPECT_EQ(rows.At(1).Lane(lane), 0.0f + e1 * kernel.Weight(1, 3) + e2 * kernel.Weight(1, 2)) << lane;
    }
}

TEST(ErrorRows, WalkGivesTheBitsOfSpreadingCellByCellInMemory)
{
    // Every texel spreads an error of its own (bits that do not add up
    // exactly), and the pending errors the walk hands out over several rows
    // must be those of each channel spread cell by cell in a plain array.
    const DiffusionKernel& kernel = Kernel();
    const int width = 9, height = 6;
    ErrorRows rows(kernel, width);
    ASSERT_TRUE(rows.IsValid());
    std::vector<float> plain(4 * width * (height + 2), 0.0f);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        ErrorRows::RowWalk walk(rows);
        for (int x = 0; x < width; ++x) {
            float spread[4];
            for (int lane = 0; lane < 4; ++lane) {
                seed = seed * 1103515245u + 12345u;
                spread[lane] = static_cast<float>(static_cast<int32_t>(seed >> 8) % 20000) / 311.0f;
                const float want = plain[4 * (y * width + x) + lane];
                ASSERT_EQ(walk.Pending().Lane(lane), want) << x << "," << y << " lane " << lane;
            }
            walk.Spread(ChannelVector::Load(spread));
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 5; ++i) {
                    const int cx = x + i - 2;
                    if (cx < 0 || cx >= width)
                        continue;
                    for (int lane = 0; lane < 4; ++lane) {
                        float& cell = plain[4 * ((y + j) * width + cx) + lane];
                        cell = cell + spread[lane] * kernel.Weight(j, i);
                    }
                }
            }
        }
        walk.End();
        rows.NextRow();
    }
}

TEST(ErrorRows, RefusesAKernelOfAnotherShape)
{
    const int32_t floydSteinberg[2 * 3] = {0, 0, 7, 3, 5, 1};
    const int32_t spreadsLeft[3 * 5] = {0, 1, 0, 7, 5, 3, 5, 7, 5, 3, 1, 3, 5, 3, 1};
    EXPECT_FALSE(ErrorRows(DiffusionKernel(2, 3, floydSteinberg), 8).IsValid());
    EXPECT_FALSE(ErrorRows(DiffusionKernel(3, 5, spreadsLeft), 8).IsValid());
    EXPECT_FALSE(ErrorRows(Kernel(), 0).IsValid());
}

} // namespace
