#include "picture/DiffusionKernel.h"

DiffusionKernel::DiffusionKernel(int32_t rowCount, int32_t columnCount, const int32_t* integerWeights)
    : rows(rowCount), columns(columnCount), weights{}
{
    const int32_t count = rows * columns;
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += integerWeights[i];
    // The scale is rounded to float first, and each weight is then a float
    // product, so every platform holds the same bits.
    const float k = 1.0f / static_cast<float>(sum);
    for (int32_t i = 0; i < count; ++i)
        weights[i] = k * static_cast<float>(integerWeights[i]);
}

const DiffusionKernel& JarvisJudiceNinkeKernel()
{
    static const int32_t kWeights[3 * 5] = {
        0, 0, 0, 7, 5, // current row, dx = -2..+2
        3, 5, 7, 5, 3, // next row
        1, 3, 5, 3, 1, // row after
    };
    static const DiffusionKernel kernel(3, 5, kWeights);
    return kernel;
}
