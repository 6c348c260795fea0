#pragma once

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

// Texture and picture files for the inspector tests, made by the tests
// themselves with the converter's writers.

using Bytes = std::vector<uint8_t>;

// A 64 x 32 picture of many colours saved as path (the format chosen by the
// extension, as the converter does); a grey one for the 8:8 PAA layout.
void SaveColourful(const std::string& path);
void SaveGrey(const std::string& path);

// A PAC file of two run-length levels (8 x 6 and 4 x 3) and a three-colour palette.
Bytes RunLengthPac();

// Where each level record of a file written by the converter starts, and where
// its packed data starts and ends, found independently of the inspector.
struct LevelPlace {
    size_t header = 0;
    size_t data = 0;
    size_t end = 0;
};
std::vector<LevelPlace> LevelPlaces(const Bytes& file, bool pac);
