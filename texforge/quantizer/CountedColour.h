#pragma once

#include "picture/ColourWord.h"
#include "picture/Picture.h"

#include <cstdint>

// The colour a pixel of the colour plane (transparency convention) is counted
// as when a palette is built: unpremultiplied in a premultiplied picture
// (fully transparent pixels count as black), as it is otherwise. Sets
// transparencyFound when the pixel needs the colour key: any transparency in
// a premultiplied picture, 64 or more in a straight one.
inline uint32_t CountedColour(uint32_t pixel, bool premultiplied, bool& transparencyFound)
{
    const uint32_t t = pixel >> 24;
    if (premultiplied) {
        if (t != 0) {
            transparencyFound = true;
            return UnpremultiplyColour(pixel) & 0x00FFFFFFu;
        }
    } else if (t >= 64) {
        transparencyFound = true;
    }
    return pixel & 0x00FFFFFFu;
}

// Always the first eight entries of a built palette. Cyan and magenta sit one
// step away from the two colour keys so that they never read as transparent.
constexpr int32_t kFixedColourCount = 8;
constexpr uint32_t kFixedColours[kFixedColourCount] = {0x000000, 0x0000FF, 0x00FF00, 0x00FEFE,
                                                       0xFF0000, 0xFE00FE, 0xFFFF00, 0xFFFFFF};

// Weight a required colour adds to its cell, once per listing.
constexpr int32_t kRequiredColourBonus = 1024;
