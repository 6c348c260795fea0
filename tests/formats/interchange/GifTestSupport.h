#pragma once

#include "formats/interchange/Gif.h"

#include <cstdint>
#include <string>
#include <vector>

// Path of a checked-in GIF fixture (tests/fixtures/gif).
std::string GifFixture(const std::string& name);

// The rows of a read image as plain vectors, for comparisons.
std::vector<std::vector<uint8_t>> RowsOf(const GifImage& image);

// Packs LZW codes the way a GIF encoder does: least significant bit first, the
// code width following the table the decoder builds (it grows when the next
// free slot reaches 2^width, up to 12 bits, and restarts at each clear code),
// cut into data sub-blocks and closed by the zero-length block.
std::vector<uint8_t> PackGifCodes(int codeSize, const std::vector<int>& codes);

// A GIF89a file of one image: a global table of colourCount (a power of two)
// grey entries i, i, i; then the image descriptor with imagePacked; then the
// code-size byte and the packed codes; then the trailer.
std::vector<uint8_t> MakeGif(int width, int height, int colourCount, int codeSize, const std::vector<int>& codes,
                             uint8_t imagePacked = 0);

// Reads a GIF from memory (named picture.gif in its messages) or from a file;
// the standard error output of the read is kept in errors.
struct GifRead {
    int32_t result = 0;
    GifImage image;
    std::string errors;
};
GifRead ReadGifBytes(const std::vector<uint8_t>& bytes);
GifRead ReadGifFile(const std::string& path);
