#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Picture;
struct Settings;

// Builds the terrain transition texture from the four sources, with the mask
// and water files that settings name: loads those, and gives the texture the
// permission bits all its input files share.
int32_t CombineSources(const std::string& destination, const std::vector<std::string>& sources,
                       const Settings& settings);

// Loads the four sources, blends them with the borders of settings, laying the
// water over where the mask is bright (either picture may be empty), reduces
// the result to the size limit of settings and writes it as a PAC texture with
// run-length packed levels, whatever the destination's extension.
int32_t CombineFiles(const std::string& destination, const std::string& source1, const std::string& source2,
                     const std::string& source3, const std::string& source4, Picture& mask, Picture& water,
                     const Settings& settings);
