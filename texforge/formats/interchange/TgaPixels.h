#pragma once

#include <cstdint>
#include <memory>

class ByteSource;
struct TgaHeader;

// The colour map of a colour-mapped TGA image as colour words (opacity in the
// top byte). File index i names entries[i - first].
struct TgaColourMap {
    std::unique_ptr<uint32_t[]> entries;
    int first = 0;
    int length = 0;
};

// Reads the colour map that follows the ID field; a map that a true-colour or
// grey image carries is skipped. False, with the reason recorded, when the
// file ends inside it or memory runs out.
bool ReadTgaColourMap(ByteSource& in, const TgaHeader& header, TgaColourMap& map);

// True when the rest of the file could hold the header's pixel data, so that
// a header claiming more than the file can give is refused before its plane is
// allocated (the reason is recorded otherwise).
bool TgaFileCanHoldPixels(const ByteSource& in, const TgaHeader& header);

// Reads width x height pixels, raw or in run-length packets, into plane as
// colour words, rows top first and left to right whatever the file's order.
// False, with the reason recorded, for an end of file, a packet that runs past
// the picture or a colour index outside the map.
bool ReadTgaPixels(ByteSource& in, const TgaHeader& header, const TgaColourMap& map, uint32_t* plane);
