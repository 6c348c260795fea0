#pragma once

#include "picture/DiffusionKernel.h"

#include <cstdint>

// The pending diffusion error of one channel: one row of floats per kernel
// row, row 0 being the row that is mapped now. All start at 0.
class ErrorRows {
public:
    ErrorRows(const DiffusionKernel& kernel, int32_t width);
    ErrorRows(const ErrorRows&) = delete;
    ErrorRows& operator=(const ErrorRows&) = delete;
    ~ErrorRows();

    // False when the row buffers could not be allocated.
    bool IsValid() const { return storage != nullptr; }

    // Pending error of the current row at column x.
    float At(int32_t x) const { return row[0][x]; }

    // Spreads error e of the texel at column x over the kernel; weights that
    // fall outside the picture are dropped.
    void Diffuse(int32_t x, float e);

    // Moves every row up by one; the last row starts again at 0.
    void NextRow();

private:
    const DiffusionKernel& kernel;
    int32_t width;
    int32_t rows;
    float* storage = nullptr;
    float* row[DiffusionKernel::kMaxRows] = {};
};
