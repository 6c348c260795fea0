#pragma once

#include "TestSupport.h"

#include <string>
#include <utility>
#include <vector>

// Runs texforge in dir with the machine setting pointing at registryFile (an
// empty file, such as the default, holds no setting).
RunResult RunIn(const TempDir& dir, const std::vector<std::string>& arguments,
                const std::string& registryFile = "/dev/null",
                const std::function<void(pid_t)>& beforeStart = nullptr);

// Writes a registry export file naming folder as the TexInfo.bin folder.
void WriteRegistry(const std::string& path, const std::string& folder);

// Writes TexInfo.bin records (name, maxSize).
void WriteTexInfo(const std::string& path, const std::vector<std::pair<std::string, int>>& entries);

// A GIF89a of one colour (a four-entry grey table), width x height texels of
// index 0 that the file really holds: every texel is a literal 3-bit code, with
// a clear code after each pair so that the codes never widen.
std::vector<uint8_t> MakeFlatGif(int width, int height);

// A GIF89a whose image declares width x height and is followed by dataBytes of
// image data (zero codes in full sub-blocks) and the trailer.
std::vector<uint8_t> MakeDeclaredGif(int width, int height, size_t dataBytes);

// Width and height of a TGA file written by texforge.
std::pair<int, int> TgaSize(const std::string& path);
