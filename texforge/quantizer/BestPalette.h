#pragma once

class Picture;

// Replaces the palette by the best one this converter can build from the
// colour plane, for when quality matters more than matching the classic
// palette: the eight fixed colours, then the picture's own colours exactly
// when they fit, else colours clustered and refined on the picture's exact
// colours while it has not too many, on a fine histogram beyond that; the
// colour key last when transparency was found. The index plane that
// goes with it is mapped by Picture::MapToPaletteExactly. Does nothing
// without a colour plane.
void BuildBestPalette(Picture& picture);
