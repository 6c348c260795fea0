#pragma once

#include <cstdint>

// A colour with its weight (pixels, plus required-colour bonuses), channels
// 0..255 in the order red, green, blue.
struct WeightedColour {
    int64_t weight;
    int32_t channel[3];
};

// Chooses up to target colours (0x00RRGGBB) that stand for the given colours
// with the least squared error, next to the fixed colours that the palette
// holds anyway: a variance-based median cut, refined by a few k-means passes
// in which the fixed colours take part without moving. Reorders colours.
// Integer arithmetic apart from the split criterion (doubles, plain
// operations), so the result has the same bits on every platform. Returns the
// number of colours written to out (room for target), or -1 when out of memory.
int32_t ClusterColours(WeightedColour* colours, int32_t count, int32_t target, const uint32_t* fixed,
                       int32_t fixedCount, uint32_t* out);
