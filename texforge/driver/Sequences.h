#pragma once

#include <cstdint>
#include <string>

class ConversionRunner;

// Animated textures are runs of files numbered between two dots of the file
// name: water.00.tga, water.01.tga, ...

// The frame number of a sequence name; -1 when the file-name part has fewer
// than two dots, or when the text between them is not a number of decimal
// digits only (my.texture.tga, rock.v2.tga are ordinary names). A number too
// large for 32 bits counts as the largest one.
int32_t SequenceNumber(const std::string& path);

// Splits a name with at least two dots in its file-name part into the text up
// to and including the first dot, and the text from the second dot on; returns
// the text between them read as a decimal number (as strtol reads it), or -1
// (prefix and suffix unspecified) for a name with fewer than two dots.
int32_t SplitSequenceName(const std::string& path, std::string& prefix, std::string& suffix);

// Converts the run of frames from the source's number upwards until a frame is
// missing or fails (then -1). An ordinary source, and a numbered source whose
// first frame name names no file (water.5.tga without water.05.tga), go
// straight to UpdateFile. The conversions go to runner.
int32_t ConvertSequence(const std::string& destination, const std::string& source, int32_t limit,
                        ConversionRunner& runner);
