#pragma once

#include <string>

// The destination a source converts to by default: .tga, .paa and .png
// sources give .paa, any other source .pac, beside the source.
std::string DestinationName(const std::string& source);
