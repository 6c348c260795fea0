#pragma once

#include <cstdint>
#include <string>

// Builds the terrain transition texture when it is older than any of its
// inputs (the four sources and the mask and water files that are named).
int32_t CombineIfOutdated(const std::string& destination, const std::string& source1, const std::string& source2,
                          const std::string& source3, const std::string& source4, int32_t sizeLimit,
                          const std::string& mask, const std::string& water);

// Loads the four sources, blends them and writes the result as a PAC texture
// with run-length packed levels, whatever the destination's extension.
int32_t CombineFiles(const std::string& destination, const std::string& source1, const std::string& source2,
                     const std::string& source3, const std::string& source4);

// The parameters of the combine in progress.
struct CombineParameters {
    int32_t sizeLimit = -1;
    float xBorder = 0.125f;
    float yBorder = 0.125f;
};
extern CombineParameters combineParameters;
