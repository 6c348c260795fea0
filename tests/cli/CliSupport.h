#pragma once

#include "GifBytes.h"
#include "TestSupport.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Runs texforge in dir with the machine setting pointing at registryFile (an
// empty file, such as the default, holds no setting).
RunResult RunIn(const TempDir& dir, const std::vector<std::string>& arguments,
                const std::string& registryFile = "/dev/null", const std::function<void(pid_t)>& beforeStart = nullptr);

// Writes a registry export file naming folder as the TexInfo.bin folder.
void WriteRegistry(const std::string& path, const std::string& folder);

// Writes TexInfo.bin records (name, maxSize).
void WriteTexInfo(const std::string& path, const std::vector<std::pair<std::string, int>>& entries);

// The names in folder, sorted, without "." and "..".
std::vector<std::string> NamesIn(const std::string& folder);

// An edge x edge texture that takes a while to convert: many distinct colours
// to quantize. seed varies the picture.
std::vector<uint8_t> NoisyTga(int edge, uint32_t seed = 12345);

// Width and height of a TGA file written by texforge.
std::pair<int, int> TgaSize(const std::string& path);

// The permission bits of path itself (a link is not followed), 0 when missing.
mode_t ModeOf(const std::string& path);
