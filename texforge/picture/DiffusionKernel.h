#pragma once

#include <cstdint>

// A matrix of error-diffusion weights, stored row by row and normalised so
// that they sum to one. Row 0 is the row being mapped; column i applies to the
// texel at dx = i - columns / 2, so the centre column is the texel itself.
struct DiffusionKernel {
    static constexpr int32_t kMaxRows = 8;
    static constexpr int32_t kMaxColumns = 8;

    // Builds the kernel from integer weights (rows x columns, row by row).
    DiffusionKernel(int32_t rowCount, int32_t columnCount, const int32_t* integerWeights);

    float Weight(int32_t row, int32_t column) const { return weights[row * columns + column]; }

    int32_t rows;
    int32_t columns;
    float weights[kMaxRows * kMaxColumns];
};

// The Jarvis-Judice-Ninke kernel (5 columns x 3 rows, weights /48) every
// palette mapping uses; built once, on first use, and kept for the whole run.
const DiffusionKernel& JarvisJudiceNinkeKernel();
