#pragma once

#include <cstdint>

class ByteSource;

// What a TGA image type holds; the run-length variants are the same plus 8.
enum class TgaKind { ColourMapped = 1, TrueColour = 2, Grey = 3 };

// The kind's name as a layout states it ("true colour"), and as it qualifies
// the images of the kind ("true-colour images").
const char* TgaKindName(TgaKind kind);
const char* TgaKindQualifier(TgaKind kind);

// The 18-byte header of a TGA file, fields as stored (little-endian words).
struct TgaHeader {
    int idLength = 0;
    int colourMapType = 0; // 0: no colour map, 1: a colour map follows the ID field
    int imageType = 0;     // 1, 2, 3 raw; 9, 10, 11 run-length
    int mapFirst = 0;      // the index of the map's first entry
    int mapLength = 0;
    int mapEntrySize = 0; // bits per map entry
    int width = 0;
    int height = 0;
    int depth = 0; // bits per pixel as stored
    int descriptor = 0;

    TgaKind Kind() const { return static_cast<TgaKind>(imageType & 7); }
    bool RunLength() const { return (imageType & 8) != 0; }
    int AlphaBits() const { return descriptor & 0x0F; }
    bool RightToLeft() const { return (descriptor & 0x10) != 0; }
    bool TopRowFirst() const { return (descriptor & 0x20) != 0; }
    int PixelBytes() const { return (depth + 7) / 8; }
    int MapEntryBytes() const { return (mapEntrySize + 7) / 8; }
    // Bytes of the colour map, also of one that a true-colour image carries
    // and nothing reads.
    int64_t MapBytes() const { return colourMapType == 1 ? int64_t{mapLength} * MapEntryBytes() : 0; }
};

// Reads the header and checks that it describes a picture this reader decodes:
// image types 1, 2, 3, 9, 10 and 11; true colour of 15, 16, 24 or 32 bits;
// grey of 8 bits (16: grey and alpha); colour indices of 8 or 16 bits into a
// map of 15-, 16-, 24- or 32-bit entries. The origin fields are screen
// positions and are not looked at. False, with the reason recorded, for
// anything else and for an end of file; the position is then undefined.
bool ReadTgaHeader(ByteSource& in, TgaHeader& header);

// The edges the TGA header at the current position of in gives; false when
// it is no header the reader takes.
bool ReadTgaExtent(ByteSource& in, int32_t& width, int32_t& height);
