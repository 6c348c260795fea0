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
    // Columns of room on either side of a row: the walk loads the current
    // row three columns ahead.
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
// completes the cells the last texels reach. The walk holds the current
// row's next two cells and the errors of the last five texels in registers:
// once a texel is spread, the cells of the next two rows two columns back
// have had all the errors of this row, and each is completed at once, a load
// and a store per row. Every cell still adds error x weight, one multiply
// and one add per texel, in texel order, as a cell spread to in memory, and
// each channel on its own would: the results are the same bits. (Texels
// outside the picture count with errors of 0, which add nothing: a pending
// sum starts at 0 and so is never -0.)
class ErrorRows::RowWalk {
public:
    // Inline, so that the compiler can hold the walk's state in registers:
    // built out of line, the walk is an object whose address has escaped,
    // and every texel would store its pending errors and load them again.
    explicit RowWalk(ErrorRows& rows)
        : current(rows.row[0]), below(rows.row[1]), farBelow(rows.row[2]), here(ChannelVector::Load(current)),
          right1(ChannelVector::Load(current + 4)), right2(ChannelVector::Load(current + 8))
    {
        for (int j = 0; j < kRows; ++j) {
            for (int i = 0; i < kColumns; ++i)
                w[j][i] = rows.weight[j][i];
        }
    }
    RowWalk(const RowWalk&) = delete;
    RowWalk& operator=(const RowWalk&) = delete;

    ChannelVector Pending() const { return here; }

    void Spread(ChannelVector errors)
    {
        // The cells of the current row, to the right.
        here = right1 + errors * w[0][3];
        right1 = right2 + errors * w[0][4];
        right2 = ChannelVector::Load(current + 4 * (column + 3));
        Complete(errors);
    }

    void End()
    {
        // The last two columns of the next rows, with nothing to their right.
        for (int i = 0; i < kColumns / 2; ++i)
            Complete(ChannelVector());
    }

private:
    // Takes the errors of the texel at the walk's column, completes the cells
    // two columns back in the next two rows when they are inside the picture,
    // and moves on.
    void Complete(ChannelVector errors)
    {
        for (int i = 0; i + 1 < kColumns; ++i)
            last[i] = last[i + 1];
        last[kColumns - 1] = errors;
        const int32_t x = column - 2;
        if (x >= 0) {
            ChannelVector next = ChannelVector::Load(below + 4 * x);
            ChannelVector after;
            for (int i = 0; i < kColumns; ++i) {
                next = next + last[i] * w[1][i];
                after = after + last[i] * w[2][i];
            }
            next.Store(below + 4 * x);
            after.Store(farBelow + 4 * x);
        }
        ++column;
    }

    ChannelVector w[kRows][kColumns];
    const float* current; // column 0 of each row
    float* below;
    float* farBelow;
    int32_t column = 0;
    ChannelVector here, right1, right2; // current row, dx = 0, +1, +2
    ChannelVector last[kColumns];       // errors of the texels at dx = -4..0, 0 before the row
};
