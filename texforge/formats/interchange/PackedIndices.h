#pragma once

#include <cstdint>

// Palette pictures come from the codecs as rows of indices packed 1, 2, 4 or
// 8 bits each, high bits first, each row starting on a byte. Unpacks them in
// place to one byte per texel; buffer holds width x height bytes.
void UnpackIndices(uint8_t* buffer, uint32_t width, uint32_t height, uint32_t depth);

// Bytes of one packed row.
inline uint64_t PackedRowBytes(uint32_t width, uint32_t depth)
{
    return (uint64_t{width} * depth + 7) / 8;
}
