#pragma once

#include "formats/stream/ReadResult.h"

#include <cstdint>
#include <memory>
#include <string>

class ByteSource;
class Picture;

// GIF87a and GIF89a pictures, read as palettised sources.

// One colour-table entry: red, green and blue (0..255 each) and an unused 0.
struct GifColour {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint16_t unused = 0;
};

// The first image of a GIF file. colourMap and rows are set only once an image
// descriptor was read: a record without colourMap holds no image.
struct GifImage {
    int32_t width = 0; // from the image descriptor, not the logical screen
    int32_t height = 0;
    int16_t colourCount = 0; // entries of colourMap: 2, 4, ..., 256
    // The entry a graphic control extension before the image made transparent;
    // -1 for none.
    int32_t transparentIndex = -1;
    std::unique_ptr<GifColour[]> colourMap;
    // height row pointers, each to width palette indices, top row first. They
    // point into pixelData; rows the data never reached hold zeros.
    std::unique_ptr<uint8_t*[]> rows;
    std::unique_ptr<uint8_t[]> pixelData;
};

// Reads the first image of the GIF file path from in, printing its own
// messages (they name path); a failed source is a file that could not be
// opened. Returns 0 on success, kGifCodeSizeOutOfRange (-20) for an LZW code
// size outside 2..9, and -1 for every other failure, image data that ends
// before the image's last row included.
int32_t ReadGif(GifImage& image, ByteSource& in, const std::string& path);

// Loads the first image of the GIF file path, read from in, as an index plane
// and its palette (entries past the largest index in use are dropped). The
// result of ReadGif, or -1 when the file holds no image.
int LoadGif(Picture& picture, ByteSource& in, const std::string& path);
