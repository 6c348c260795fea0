#pragma once

#include <cstdint>

// The 5:5:5 colour cells shared by the quantizer's histogram and the palette
// lookup cache: a colour's cell is the top five bits of red, green and blue.
constexpr int32_t kColourCells = 32768;

inline int32_t ColourCell(uint32_t colour)
{
    return static_cast<int32_t>(((colour >> 19) & 31) << 10 | ((colour >> 11) & 31) << 5 | ((colour >> 3) & 31));
}
