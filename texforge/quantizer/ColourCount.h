#pragma once

#include "picture/ColourCells.h"

#include <cstdint>

// One cell of the 5:5:5 colour histogram: how many pixels fell into it (plus
// required-colour bonuses) and the mean colour of those pixels, 0x00RRGGBB.
struct ColourCount {
    float weight;
    uint32_t colour;
};
