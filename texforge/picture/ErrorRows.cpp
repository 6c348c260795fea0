#include "picture/ErrorRows.h"

#include <algorithm>
#include <cstddef>
#include <new>

ErrorRows::ErrorRows(const DiffusionKernel& kernel, int32_t width)
{
    if (width <= 0 || kernel.rows != kRows || kernel.columns != kColumns)
        return;
    for (int32_t j = 0; j < kRows; ++j) {
        for (int32_t i = 0; i < kColumns; ++i)
            weight[j][i] = ChannelVector::Splat(kernel.Weight(j, i));
    }
    // The walk keeps the current row's cells to the left of the texel only
    // as its pending errors: the kernel may not spread there.
    for (int32_t i = 0; i <= kColumns / 2; ++i) {
        if (kernel.Weight(0, i) != 0.0f)
            return;
    }
    rowFloats = 4 * (width + 2 * kMargin);
    storage = new (std::nothrow) float[static_cast<size_t>(rowFloats) * kRows]();
    if (!storage)
        return;
    for (int32_t j = 0; j < kRows; ++j)
        row[j] = storage + static_cast<size_t>(j) * static_cast<size_t>(rowFloats) + 4 * kMargin;
}

ErrorRows::~ErrorRows()
{
    delete[] storage;
}

void ErrorRows::NextRow()
{
    // The buffers rotate: the old first row becomes the new last one.
    float* const first = row[0];
    for (int32_t j = 0; j + 1 < kRows; ++j)
        row[j] = row[j + 1];
    row[kRows - 1] = first;
    std::fill(first - 4 * kMargin, first - 4 * kMargin + rowFloats, 0.0f);
}
