#pragma once

#include <string>

// The destination a source converts to, beside the source. By default .tga,
// .paa and .png sources give .paa, any other source .pac; a format of ".pac"
// or ".paa" (from -format=) gives that extension to every source.
std::string DestinationName(const std::string& source, const std::string& format = std::string());
