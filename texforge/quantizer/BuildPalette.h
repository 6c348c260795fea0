#pragma once

#include "quantizer/ColourCount.h"

#include <vector>

class Picture;

// Fills the histogram of the colour plane's 5:5:5 cells, unpremultiplied where
// the plane is premultiplied, with the picture's required colours given extra
// weight; only cells in use are appended to colours. True when a texel is
// transparent enough to need the colour key.
bool CountColours(const Picture& picture, std::vector<ColourCount>& colours);

// Replaces the palette by one built from the colour plane: eight fixed colours,
// then the plane's colours (cut into boxes when there are too many), then the
// colour key when transparency was found. Does nothing without a colour plane.
void BuildPalette(Picture& picture);
