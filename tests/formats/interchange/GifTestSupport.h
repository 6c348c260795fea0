#pragma once

#include "GifBytes.h"
#include "formats/interchange/Gif.h"

#include <cstdint>
#include <string>
#include <vector>

// Path of a checked-in GIF fixture (tests/fixtures/gif).
std::string GifFixture(const std::string& name);

// The rows of a read image as plain vectors, for comparisons.
std::vector<std::vector<uint8_t>> RowsOf(const GifImage& image);

// Reads a GIF from memory (named picture.gif in its messages) or from a file;
// the standard error output of the read is kept in errors.
struct GifRead {
    int32_t result = 0;
    GifImage image;
    std::string errors;
};
GifRead ReadGifBytes(const std::vector<uint8_t>& bytes);
GifRead ReadGifFile(const std::string& path);
