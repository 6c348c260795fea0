#pragma once

#include "picture/ChannelVector.h"
#include "picture/DiffusionKernel.h"

#include <cstdint>

// The pending diffusion error of the four channels of a row of texels: one row
// per kernel row, row 0 being the row that is mapped now, each column holding
// the four channels side by side. All start at 0.
class ErrorRows {
public:
    ErrorRows(const DiffusionKernel& kernel, int32_t width);
    ErrorRows(const ErrorRows&) = delete;
    ErrorRows& operator=(const ErrorRows&) = delete;
    ~ErrorRows();

    // False when the row buffers could not be allocated.
    bool IsValid() const { return storage != nullptr; }

    // Pending errors of the current row at column x.
    ChannelVector At(int32_t x) const { return ChannelVector::Load(row[0] + 4 * x); }

    // Spreads the errors of the texel at column x over the kernel; weights
    // that fall outside the picture are dropped. Each cell receives error x
    // weight with one multiply and one add, as every channel would on its own.
    void Diffuse(int32_t x, ChannelVector errors)
    {
        for (int32_t t = 0; t < tapCount; ++t) {
            float* const cell = tapCell[t] + 4 * x;
            (ChannelVector::Load(cell) + errors * tapWeight[t]).Store(cell);
        }
    }

    // Moves every row up by one; the last row starts again at 0.
    void NextRow();

private:
    void FindTapCells();

    // A kernel cell with a weight: the cells of weight 0 add nothing and are
    // left out.
    struct Tap {
        int32_t row;
        int32_t offset; // floats from the texel's own column
    };

    int32_t width;
    int32_t rows;
    int32_t margin;    // columns of room on either side for the cells outside the picture
    int32_t rowFloats; // floats per row, margins included
    int32_t tapCount = 0;
    Tap taps[DiffusionKernel::kMaxRows * DiffusionKernel::kMaxColumns];
    // Per tap, the cell of column 0 in the current rows, and its weight.
    float* tapCell[DiffusionKernel::kMaxRows * DiffusionKernel::kMaxColumns] = {};
    ChannelVector tapWeight[DiffusionKernel::kMaxRows * DiffusionKernel::kMaxColumns];
    float* storage = nullptr;
    float* row[DiffusionKernel::kMaxRows] = {}; // column 0 of each row
};
