#pragma once

#include <cstdint>
#include <string>

// Locates TexInfo.bin through the machine setting and reads it when it is newer
// than the last load.
void LoadTexInfo();

// Converts a file named on the command line with the limit of its destination
// (animated sequences included).
int32_t ConvertNamed(const std::string& destination, const std::string& source, int32_t commandLimit);
