#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Picture;

// Loads the picture from bytes in memory with the reader that name's
// extension chooses, as LoadPicture does for a file of that name.
int LoadBytes(Picture& picture, const std::vector<uint8_t>& bytes, const std::string& name);

// --- Picture builders -------------------------------------------------------
// Each builder first frees what the picture holds (planes, lookup cache,
// required colours), then sets the fields it names; the palette and the other
// fields stay as they were. Rows run top first.

// What the alpha byte of the colour words means. Transparency is the
// convention of a fresh Picture and of the palette code; Opacity is the one
// pictures are loaded in; Premultiplied is transparency with the colours
// already multiplied by the opacity.
enum class Alpha { Transparency, Opacity, Premultiplied };

// A width x height colour picture of the given words (exactly width x height).
void SetPixels(Picture& picture, int32_t width, int32_t height, const std::vector<uint32_t>& words,
               Alpha alpha = Alpha::Transparency);

// A width x height colour picture of colour(x, y), called for every texel in
// row order, top row first, left to right.
void PaintPixels(Picture& picture, int32_t width, int32_t height, const std::function<uint32_t(int x, int y)>& colour,
                 Alpha alpha = Alpha::Transparency);

// A width x height index plane of the given indices (exactly width x height);
// the palette is set apart with SetPalette.
void SetIndices(Picture& picture, int32_t width, int32_t height, const std::vector<uint8_t>& indices);

// Sets the palette's first entries and its size, and drops the lookup cache,
// whose answers were for the old palette. Planes stay as they are.
void SetPalette(Picture& picture, const std::vector<uint32_t>& entries);

// The palette's entries in use, the index plane and the colour plane as
// vectors, for comparisons; empty when the picture has none.
std::vector<uint32_t> PaletteOf(const Picture& picture);
std::vector<uint8_t> IndicesOf(const Picture& picture);
std::vector<uint32_t> PixelsOf(const Picture& picture);
