#pragma once

#include <cstdint>
#include <string>

// Converts source into destination unconditionally: 0, or -1 after printing the
// Error line.
int32_t ConvertFile(const std::string& destination, const std::string& source, int32_t limit);

// Converts only when the destination is older than the source: 0 when up to
// date or converted, -1 when the conversion failed.
int32_t UpdateFile(const std::string& destination, const std::string& source, int32_t limit);

// Last modification time in seconds, 0 when the file cannot be examined.
uint32_t FileTime(const std::string& path);
