#pragma once

#include <cstdint>
#include <string>

class HeldCommits;
struct ConversionSettings;

// Converts source into destination on the calling thread, whatever their
// times: prints the source's line, then returns 0, or -1 after the Error line
// and the reason. Running out of memory is such a failure too. settings go to
// the writer; given held commits, the finished file waits in them.
int32_t ConvertOneFile(const std::string& destination, const std::string& source, int32_t limit,
                       const ConversionSettings& settings, HeldCommits* held = nullptr);
