#pragma once

#include <cmath>
#include <cstdint>

// Pixel arithmetic holds values as 32-bit floats and rounds to the nearest
// integer with ties to even (the default rounding mode), on every platform.
inline int32_t RoundHalfEven(float value)
{
    return static_cast<int32_t>(std::lrint(value));
}

// Rounds and limits to at most 255 (values are never negative here).
inline uint32_t RoundToByteMax255(float value)
{
    const int32_t rounded = RoundHalfEven(value);
    return rounded > 255 ? 255u : static_cast<uint32_t>(rounded);
}

// Rounds and limits to 0..255.
inline uint32_t RoundToByte(float value)
{
    const int32_t rounded = RoundHalfEven(value);
    return rounded < 0 ? 0u : rounded > 255 ? 255u : static_cast<uint32_t>(rounded);
}
