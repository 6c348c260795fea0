#pragma once

#include <cstdint>
#include <string>

class ConversionRunner;
struct PathInfo;

// Hands the conversion of source into destination to runner, whatever their
// times: -1 when it has already failed (the Error line is printed then), else
// 0, converted or still to run; a later failure counts in runner's Finish.
int32_t ConvertFile(const std::string& destination, const std::string& source, int32_t limit,
                    ConversionRunner& runner);

// Converts only when the destination is older than the source: 0 when up to
// date or converted, -1 when the conversion failed or the source does not exist
// (the Error line is printed then too; always -1 for a source that is a FIFO,
// device or socket). A destination that is a folder, FIFO, device or socket
// fails at once, before the source is read. "#transparent#" converts only
// when the destination is missing. The conversion goes to runner as with
// ConvertFile.
int32_t UpdateFile(const std::string& destination, const std::string& source, int32_t limit,
                   ConversionRunner& runner);

// Last modification time in the file system's own precision, 0 when the file
// cannot be examined.
uint64_t FileTime(const std::string& path);

// The destination's time for the up-to-date test: its modification time,
// except that a file another user owns counts as older than any source (1),
// since that user could have set any time on it.
uint64_t DestinationTime(const PathInfo& destination);
