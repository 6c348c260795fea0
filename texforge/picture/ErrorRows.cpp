#include "picture/ErrorRows.h"

#include <algorithm>
#include <cstddef>
#include <new>

ErrorRows::ErrorRows(const DiffusionKernel& diffusionKernel, int32_t rowWidth)
    : kernel(diffusionKernel), width(rowWidth), rows(diffusionKernel.rows)
{
    if (width <= 0 || rows <= 0 || rows > DiffusionKernel::kMaxRows)
        return;
    storage = new (std::nothrow) float[static_cast<size_t>(width) * static_cast<size_t>(rows)]();
    if (!storage)
        return;
    for (int32_t j = 0; j < rows; ++j)
        row[j] = storage + static_cast<size_t>(j) * static_cast<size_t>(width);
}

ErrorRows::~ErrorRows() { delete[] storage; }

void ErrorRows::Diffuse(int32_t x, float e)
{
    const int32_t half = kernel.columns / 2;
    for (int32_t i = 0; i < kernel.columns; ++i) {
        const int32_t c = x + i - half;
        if (c < 0 || c >= width)
            continue;
        for (int32_t j = 0; j < rows; ++j)
            row[j][c] += e * kernel.Weight(j, i);
    }
}

void ErrorRows::NextRow()
{
    // The buffers rotate: the old first row becomes the new last one.
    float* const first = row[0];
    for (int32_t j = 0; j + 1 < rows; ++j)
        row[j] = row[j + 1];
    row[rows - 1] = first;
    std::fill(first, first + width, 0.0f);
}
