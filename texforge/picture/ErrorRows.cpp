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

ErrorRows::~ErrorRows()
{
    delete[] storage;
}

void ErrorRows::Diffuse(int32_t x, float e)
{
    const int32_t columns = kernel.columns;
    const int32_t left = x - columns / 2; // picture column of kernel column 0
    const int32_t begin = std::max(0, -left);
    const int32_t end = std::min(columns, width - left);
    for (int32_t j = 0; j < rows; ++j) {
        float* const target = row[j];
        const float* const weights = kernel.weights + j * columns;
        for (int32_t i = begin; i < end; ++i)
            target[left + i] += e * weights[i];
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
