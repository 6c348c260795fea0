#include "formats/interchange/PackedIndices.h"

#include <cstddef>

void UnpackIndices(uint8_t* buffer, uint32_t width, uint32_t height, uint32_t depth)
{
    if (depth >= 8)
        return;
    const size_t packedRow = static_cast<size_t>(PackedRowBytes(width, depth));
    const uint32_t mask = (1u << depth) - 1;
    // From the last row up and right to left: an unpacked index lands at or
    // after the packed byte it comes from, which is read first.
    for (size_t y = height; y-- > 0;) {
        const uint8_t* packed = buffer + y * packedRow;
        uint8_t* row = buffer + y * width;
        for (size_t x = width; x-- > 0;) {
            const size_t bit = x * depth;
            const uint32_t shift = 8 - depth - static_cast<uint32_t>(bit % 8);
            row[x] = static_cast<uint8_t>(packed[bit / 8] >> shift & mask);
        }
    }
}
