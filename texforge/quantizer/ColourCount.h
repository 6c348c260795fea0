#pragma once

#include <cstdint>

// One cell of the 5:5:5 colour histogram: how many pixels fell into it (plus
// required-colour bonuses) and the cell's lowest member colour, 0x00RRGGBB.
struct ColourCount {
    float weight;
    uint32_t colour;
};

constexpr int32_t kHistogramCells = 32768;

// Cell of a colour: the top five bits of red, green and blue.
inline int32_t HistogramCell(uint32_t colour)
{
    return static_cast<int32_t>(((colour >> 19) & 31) << 10 | ((colour >> 11) & 31) << 5 | ((colour >> 3) & 31));
}

// The lowest member of a cell: each channel with its low three bits clear.
inline uint32_t CellColour(int32_t cell)
{
    const uint32_t i = static_cast<uint32_t>(cell);
    return ((i >> 10) & 31) << 19 | ((i >> 5) & 31) << 11 | (i & 31) << 3;
}
