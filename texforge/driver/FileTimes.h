#pragma once

#include <cstdint>
#include <string>

struct PathInfo;

// Last modification time in the file system's own precision, 0 when the file
// cannot be examined.
uint64_t FileTime(const std::string& path);

// The destination's time for the up-to-date test: its modification time,
// except that a file another user owns counts as older than any source (1),
// since that user could have set any time on it.
uint64_t DestinationTime(const PathInfo& destination);
