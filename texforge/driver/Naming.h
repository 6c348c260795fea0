#pragma once

#include <cstdint>
#include <string>

// The rules that name a run's files: pure functions on paths, which never ask
// the file system.

// The destination a source converts to, beside the source. By default .tga,
// .paa and .png sources give .paa, any other source .pac; a format of ".pac"
// or ".paa" (from -format=) gives that extension to every source.
std::string DestinationName(const std::string& source, const std::string& format = std::string());

// The destination of source under outFolder: the part of source after its
// first rootLength characters (its place below the folder scanned) named by
// DestinationName. Without an outFolder, DestinationName beside the source.
std::string PlacedDestination(const std::string& source, size_t rootLength, const std::string& outFolder,
                              const std::string& format);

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

// The name of a frame: prefix, the number with at least two digits, suffix.
std::string FrameName(const std::string& prefix, int32_t frame, const std::string& suffix);

// The rank of a scanned source among those of one destination: TGA, GIF,
// PNG, JPEG, PAC, in this order (0 to 4); -1 for a file no scan converts.
int ScanRank(const std::string& path);

// Whether a folder scan converts a file of this name: .tga, .gif, .png, .jpg,
// .jpeg and .pac, letter case ignored.
bool IsScannedPicture(const std::string& name);

// The extensions a scan converts, for a message: ".tga, .gif, ...".
std::string ScannedExtensions();
