#include "picture/ErrorRows.h"

#include <algorithm>
#include <cstddef>
#include <new>

ErrorRows::ErrorRows(const DiffusionKernel& kernel, int32_t rowWidth)
    : width(rowWidth), rows(kernel.rows), margin(kernel.columns), rowFloats(0)
{
    if (width <= 0 || rows <= 0 || rows > DiffusionKernel::kMaxRows || kernel.columns <= 0 ||
        kernel.columns > DiffusionKernel::kMaxColumns)
        return;
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < kernel.columns; ++i) {
            const float weight = kernel.Weight(j, i);
            if (weight != 0.0f) {
                taps[tapCount] = {j, 4 * (i - kernel.columns / 2)};
                tapWeight[tapCount++] = ChannelVector::Splat(weight);
            }
        }
    }
    // Cells that fall outside the picture land in the margins, which are never
    // read: that drops them without a test per cell.
    rowFloats = 4 * (width + 2 * margin);
    storage = new (std::nothrow) float[static_cast<size_t>(rowFloats) * static_cast<size_t>(rows)]();
    if (!storage)
        return;
    for (int32_t j = 0; j < rows; ++j)
        row[j] = storage + static_cast<size_t>(j) * static_cast<size_t>(rowFloats) + 4 * static_cast<size_t>(margin);
    FindTapCells();
}

void ErrorRows::FindTapCells()
{
    for (int32_t t = 0; t < tapCount; ++t)
        tapCell[t] = row[taps[t].row] + taps[t].offset;
}

ErrorRows::~ErrorRows()
{
    delete[] storage;
}

void ErrorRows::NextRow()
{
    // The buffers rotate: the old first row becomes the new last one.
    float* const first = row[0];
    for (int32_t j = 0; j + 1 < rows; ++j)
        row[j] = row[j + 1];
    row[rows - 1] = first;
    std::fill(first - 4 * margin, first - 4 * margin + rowFloats, 0.0f);
    FindTapCells();
}
