#pragma once

#include <cstdint>
#include <string>

class ConversionRunner;

// The entries of the conversion chain. Each prints the Limit line of the
// destination and converts with the smaller of the destination's size-table
// entry and commandLimit as its limit; an entry of 0 means no reduction. The
// conversions go to runner.

// A file named on the command line: animated sequences expand.
int32_t ConvertNamed(const std::string& destination, const std::string& source, int32_t commandLimit,
                     ConversionRunner& runner);

// A file found by a folder scan: one that has gone since the scan fails.
int32_t ConvertScanned(const std::string& destination, const std::string& source, int32_t commandLimit,
                       ConversionRunner& runner);
