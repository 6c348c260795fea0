#pragma once

class Picture;

// Halves the picture for its next mip level; false when the chain ends. By
// opacity (the -best option), the colour of transparent texels does not darken
// the opaque ones around them; otherwise levels are halved as they always were.
bool HalveForNextLevel(Picture& picture, bool byOpacity);
