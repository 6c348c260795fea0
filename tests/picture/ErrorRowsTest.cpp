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
    const float k = 1.0f / 48.0f;
    const int expected[3][5] = {{0, 0, 0, 7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(kernel.Weight(j, i), k * static_cast<float>(expected[j][i])) << j << "," << i;
    }
}

TEST(ErrorRows, SpreadsOverTheWholeKernelInsideThePicture)
{
    const DiffusionKernel& kernel = Kernel();
    ErrorRows rows(kernel, 7);
    ASSERT_TRUE(rows.IsValid());
    const float e = 48.0f;
    rows.Diffuse(3, e);
    // Current row: only the two texels to the right.
    for (int x = 0; x < 7; ++x) {
        const float expected = x == 4 ? e * kernel.Weight(0, 3) : x == 5 ? e * kernel.Weight(0, 4) : 0.0f;
        EXPECT_EQ(rows.At(x), expected) << x;
    }
    EXPECT_NEAR(rows.At(4), 7.0f, 1e-5f);
    rows.NextRow();
    for (int x = 0; x < 7; ++x) {
        const int i = x - 3 + 2;
        EXPECT_EQ(rows.At(x), (i >= 0 && i < 5) ? e * kernel.Weight(1, i) : 0.0f) << x;
    }
    rows.NextRow();
    for (int x = 0; x < 7; ++x) {
        const int i = x - 3 + 2;
        EXPECT_EQ(rows.At(x), (i >= 0 && i < 5) ? e * kernel.Weight(2, i) : 0.0f) << x;
    }
    rows.NextRow();
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(rows.At(x), 0.0f) << "the last row starts again at zero";
}

TEST(ErrorRows, OnePixelWideKeepsOnlyTheCentreColumn)
{
    const DiffusionKernel& kernel = Kernel();
    ErrorRows rows(kernel, 1);
    ASSERT_TRUE(rows.IsValid());
    rows.Diffuse(0, 48.0f);
    EXPECT_EQ(rows.At(0), 0.0f);
    rows.NextRow();
    EXPECT_EQ(rows.At(0), 48.0f * kernel.Weight(1, 2));
    EXPECT_NEAR(rows.At(0), 7.0f, 1e-5f);
    rows.NextRow();
    EXPECT_EQ(rows.At(0), 48.0f * kernel.Weight(2, 2));
    EXPECT_NEAR(rows.At(0), 5.0f, 1e-5f);
}

TEST(ErrorRows, ErrorsAddUpAtEdges)
{
    // Texels at both edges lose the weights that fall outside.
    const DiffusionKernel& kernel = Kernel();
    ErrorRows rows(kernel, 2);
    rows.Diffuse(0, 1.0f);
    rows.Diffuse(1, 2.0f);
    EXPECT_EQ(rows.At(1), 1.0f * kernel.Weight(0, 3));
    rows.NextRow();
    EXPECT_EQ(rows.At(0), 1.0f * kernel.Weight(1, 2) + 2.0f * kernel.Weight(1, 1));
    EXPECT_EQ(rows.At(1), 1.0f * kernel.Weight(1, 3) + 2.0f * kernel.Weight(1, 2));
}

} // namespace
