#pragma once

class Picture;

// Blends the four terrain sources into source1: each owns one corner (source 1
// the last columns and rows, source 2 the first columns and last rows, source 3
// the last columns and first rows, source 4 the first columns and rows), bands
// of xBorder of the width and yBorder of the height show them unmixed, and the
// middle blends them bilinearly. Where both mask and water hold a picture, the
// water is laid over as bright as the mask is; a water picture with hardAlpha
// gives source1 hardAlpha. All six pictures are expanded
// and given the transparency convention; mask and water are resized to the
// sources' size. False, with source1 not blended, when the sources differ in
// size, when mask or water cannot reach that size (with a message and the
// recorded reason) or when memory runs out.
bool CombineTransition(Picture& source1, Picture& source2, Picture& source3, Picture& source4, Picture& mask,
                       Picture& water, float xBorder, float yBorder);
