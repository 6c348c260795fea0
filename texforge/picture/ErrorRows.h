#pragma once

#include "picture/ChannelVector.h"
#include "picture/DiffusionKernel.h"

#include <cstdint>

// The pending diffusion error of the four channels of a row of texels, for a
// kernel of three rows and five columns whose current row spreads only to the
// right (Jarvis-Judice-Ninke's shape): row 0 is the row that is mapped now,
// each column holds the four channels side by side. All start at 0.
class ErrorRows {
public:
    ErrorRows(const DiffusionKernel& kernel, int32_t width);
    ErrorRows(const ErrorRows&) = delete;
    ErrorRows& operator=(const ErrorRows&) = delete;
    ~ErrorRows();

    // False when the kernel has another shape or the row buffers could not
    // be allocated.
    bool IsValid() const { return storage != nullptr; }

    // Pending errors of the current row at column x.
    ChannelVector At(int32_t x) const { return ChannelVector::Load(row[0] + 4 * x); }

    // Moves every row up by one; the last row starts again at 0.
    void NextRow();

    class RowWalk;

private:
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kColumns = 5;
    // Columns of room on either side of a row: two that the kernel reaches,
    // and one more that the walk loads ahead.
    static constexpr int32_t kMargin = kColumns / 2 + 1;

    int32_t rowFloats = 0; // floats per row, margins included
    // The weights, each in all four lanes; kernel column i spreads to dx = i - 2.
    ChannelVector weight[kRows][kColumns];
    float* storage = nullptr;
    float* row[kRows] = {}; // column 0 of each row
};

// Maps the current row from column 0 to its end, texel by texel: Pending()
// holds the errors of the texel at the walk's column, Spread() spreads that
// texel's errors over the kernel and moves on to the next column, and End()
// writes back what the walk still holds. The cells that the texels near the
// walk's column touch stay in registers, so a texel loads two cells and
// stores two instead of loading and storing every cell of the kernel. Each
// cell still receives error x weight with one multiply and one add per
// texel, in texel order, as with one cell in memory and each channel on its
// own: the results are the same bits. Cells outside the picture land in the
// margins, which are never read back as texels: that drops them without a
// test per cell.
class ErrorRows::RowWalk {
public:
    explicit RowWalk(ErrorRows& rows);
    RowWalk(const RowWalk&) = delete;
    RowWalk& operator=(const RowWalk&) = delete;

    ChannelVector Pending() const { return here; }

    void Spread(ChannelVector errors)
    {
        // The cells of the current row, to the right.
        here = right1 + errors * w[0][3];
        right1 = right2 + errors * w[0][4];
        right2 = ChannelVector::Load(current + 12);
        // The next row, columns -2..+2; its leftmost cell is complete.
        for (int i = 0; i < kColumns; ++i)
            next[i] = next[i] + errors * w[1][i];
        next[0].Store(below - 8);
        // The row after, which starts at 0.
        for (int i = 0; i < kColumns; ++i)
            after[i] = after[i] + errors * w[2][i];
        after[0].Store(farBelow - 8);
        for (int i = 0; i + 1 < kColumns; ++i) {
            next[i] = next[i + 1];
            after[i] = after[i + 1];
        }
        current += 4;
        below += 4;
        farBelow += 4;
        next[kColumns - 1] = ChannelVector::Load(below + 8);
        after[kColumns - 1] = ChannelVector();
    }

    void End()
    {
        for (int i = 0; i < kColumns; ++i) {
            next[i].Store(below + 4 * (i - 2));
            after[i].Store(farBelow + 4 * (i - 2));
        }
    }

private:
    ChannelVector w[kRows][kColumns];
    const float* current; // the walk's column in each row
    float* below;
    float* farBelow;
    ChannelVector here, right1, right2; // current row, dx = 0, +1, +2
    ChannelVector next[kColumns];       // next row, dx = -2..+2
    ChannelVector after[kColumns];      // row after, dx = -2..+2
};
