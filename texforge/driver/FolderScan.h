#pragma once

#include <cstdint>
#include <string>

class ConversionRunner;

// Converts one file to its default destination, or every picture of a folder
// tree or wildcard pattern, with sizeLimit as the command limit of each. A
// scan goes on past a failed file: -1 when that file, or any other, failed.
// With an outFolder, each destination goes into that folder instead of beside
// its source, at the place its source has below the folder scanned (for a
// single file, directly in it); folders are created as needed, and the scan
// does not enter outFolder itself. A format of ".pac" or ".paa" names every
// destination with that extension (see DestinationName). The conversions go
// to runner.
int32_t ConvertPath(const std::string& source, int32_t sizeLimit, const std::string& outFolder,
                    const std::string& format, ConversionRunner& runner);
