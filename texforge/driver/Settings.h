#pragma once

#include "picture/Picture.h"

#include <cstdint>
#include <string>

// The program-wide options of one run.
struct Settings {
    int32_t sizeLimit = -1; // largest edge from -size=; 1 or less: no reduction
    float xBorder = 0.125f; // terrain combine border fraction across the width
    float yBorder = 0.125f; // ... and across the height
};

extern Settings settings;
extern std::string maskName;  // from -mask=
extern std::string waterName; // from -water=

// The bank mask and water textures of the terrain combine; once loaded they
// stay for the whole run.
extern Picture maskPicture;
extern Picture waterPicture;
