#pragma once

class Picture;

// Puts the palette into canonical order: the cyan key becomes magenta, entries
// run from brightest to darkest (equal brightness: larger colour word first),
// equal entries merge into one, and the index plane is renumbered to match.
// A texel whose index lies outside the palette prints "Pallete color error."
// and fails the picture's conversion, and only that: the picture is left as it
// was and -1 is returned. 0 otherwise.
int SortPalette(Picture& picture);
