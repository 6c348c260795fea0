#pragma once

#include <cstdint>
#include <string>

// Builds the terrain transition texture when it is older than any of its inputs.
int32_t CombineIfOutdated(const std::string& destination, const std::string& source1, const std::string& source2,
                          const std::string& source3, const std::string& source4, int32_t sizeLimit,
                          const std::string& mask, const std::string& water);
