#pragma once

#include "formats/ConversionSettings.h"

#include <cstdint>
#include <string>

// The options of one run, as the command line sets them.
struct Settings {
    int32_t sizeLimit = -1; // largest edge from -size=; 1 or less: no reduction
    bool best = false;      // -best: best palettes for PAC files, mip levels halved by opacity for PAC and PAA
    bool force = false;     // -force: convert destinations that are up to date too
    float xBorder = 0.125f; // terrain combine border fraction across the width
    float yBorder = 0.125f; // ... and across the height
    std::string maskName;   // terrain combine bank mask, from -mask=
    std::string waterName;  // terrain combine water, from -water=
    // What the writers are told: from -best, and from the run's thread count
    // (TexforgeMain fills it once the count is known).
    ConversionSettings conversion;
};
