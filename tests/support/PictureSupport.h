#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Picture;

// Loads the picture from bytes in memory with the reader that name's
// extension chooses, as Picture::Load does for a file of that name.
int LoadBytes(Picture& picture, const std::vector<uint8_t>& bytes, const std::string& name);
