#pragma once

#include <cstdint>
#include <string>

// Animated textures are runs of files numbered between two dots of the file
// name: water.00.tga, water.01.tga, ...

// The frame number of a sequence name; -1 when the file-name part has fewer
// than two dots.
int32_t SequenceNumber(const std::string& path);

// Splits a sequence name into the text up to and including the first dot of
// the file-name part, and the text from the second dot on; returns the number,
// or -1 (prefix and suffix unspecified) for a name with fewer than two dots.
int32_t SplitSequenceName(const std::string& path, std::string& prefix, std::string& suffix);

// Converts the run of frames from the source's number upwards until a frame is
// missing or fails: 0, or -1 when a frame failed. An ordinary source goes
// straight to UpdateFile.
int32_t ConvertSequence(const std::string& destination, const std::string& source, int32_t limit);
