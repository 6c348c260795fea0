#pragma once

#include "quantizer/ColourBox.h"
#include "quantizer/ColourCount.h"

#include <cstdint>

constexpr int32_t kMaxColourBoxes = 256;

// Cuts the colours into at most target boxes (target <= kMaxColourBoxes) by
// repeatedly splitting the box of largest error at its mean, and writes them
// to boxes (room for kMaxColourBoxes + 2) in list order. Reorders colours
// within each box's run. Returns the number of boxes.
int32_t CutIntoBoxes(ColourCount* colours, int32_t colourCount, int32_t target, ColourBox* boxes);
