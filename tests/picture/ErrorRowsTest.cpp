/*
 * Checks the error diffusion used for dithering: the 3 x 5 table of weights and the rows that hold
 * errors until later texels are reached. The ErrorRows tests hand errors in with Diffuse, read
 * what is pending with At and move down with NextRow, so the order of these calls decides which
 * kernel row is seen. The errors differ per lane, so mixed-up channels would show.
 */
#include "picture/DiffusionKernel.h"
#include "picture/ErrorRows.h"

#include <gtest/gtest.h>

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

TEST(ErrorRows, SpreadsEveryChannelOverTheWholeKernelInsideThePicture)
{
    const DiffusionKernel& kernel = Kernel();
    ErrorRows rows(kernel, 7);
    ASSERT_TRUE(rows.IsValid());
    // Kernel column 2 is the texel itself, so from x = 3 the kernel covers x = 1 to 5 and nothing
    // is cut off.
    rows.Diffuse(3, Make(1.0f));
    for (int lane = 0; lane < 4; ++lane) {
        const float e = kErrors[lane];
        // Current row: only the two texels to the right.
        for (int x = 0; x < 7; ++x) {
            const float expected = x == 4 ? e * kernel.Weight(0, 3) : x == 5 ? e * kernel.Weight(0, 4) : 0.0f;
            EXPECT_EQ(rows.At(x).Lane(lane), expected) << lane << " " << x;
        }
    }
    EXPECT_NEAR(rows.At(4).Lane(0), 7.0f, 1e-5f);
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane) {
        for (int x = 0; x < 7; ++x) {
            // Turns a picture column into a kernel column: x = 1 gives 0 and x = 5 gives 4, while
            // x = 0 and x = 6 give -1 and 5 and must stay zero.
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
    // Weights that fall outside are dropped, not moved to the remaining column: it gets 7/48 and
    // then 5/48.
    rows.Diffuse(0, Make(1.0f));
    EXPECT_EQ(rows.At(0).Lane(0), 0.0f);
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
    rows.Diffuse(0, Make(1.0f));
    rows.Diffuse(1, Make(2.0f));
    for (int lane = 0; lane < 4; ++lane) {
        const float e = kErrors[lane];
        EXPECT_EQ(rows.At(1).Lane(lane), e * kernel.Weight(0, 3)) << lane;
    }
    rows.NextRow();
    for (int lane = 0; lane < 4; ++lane) {
        const float e1 = kErrors[lane], e2 = 2.0f * kErrors[lane];
        // For blue this is 48 x 7/48 + 96 x 5/48 = 7 + 10 = 17. Float sums depend on their order,
        // so the terms must follow the order of the Diffuse calls.
        EXPECT_EQ(rows.At(0).Lane(lane), 0.0f + e1 * kernel.Weight(1, 2) + e2 * kernel.Weight(1, 1)) << lane;
        EXPECT_EQ(rows.At(1).Lane(lane), 0.0f + e1 * kernel.Weight(1, 3) + e2 * kernel.Weight(1, 2)) << lane;
    }
}

} // namespace
