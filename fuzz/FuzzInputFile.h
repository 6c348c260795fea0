#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The readers work on files: each fuzz input is written to one temporary file
// of this process (named with the given extension, so the load dispatch picks
// the reader) and removed at exit. Returns its path.
const std::string& WriteFuzzInput(const uint8_t* data, size_t size, const char* extension);
