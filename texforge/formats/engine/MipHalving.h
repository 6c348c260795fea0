#pragma once

class Picture;

// How the texture writers make each next mip level. With opacity weighting
// on (the -best option) the colour of transparent texels does not darken the
// opaque ones around them; off, levels are halved as they always were. Set it
// before conversions start: the writers only read it.
void SetOpacityWeightedMips(bool enabled);

// Halves the picture for its next mip level; false when the chain ends.
bool HalveForNextLevel(Picture& picture);
