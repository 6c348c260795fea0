#pragma once

#include <cstdint>
#include <string>

struct PathInfo;

// Converts source into destination unconditionally: 0, or -1 after printing the
// Error line. While a conversion pool plans on this thread, the conversion is
// queued on the pool instead and 0 is returned: the pool prints its lines in
// turn and counts its failure for the run.
int32_t ConvertFile(const std::string& destination, const std::string& source, int32_t limit);

// ConvertFile's work, on the calling thread.
int32_t ConvertFileNow(const std::string& destination, const std::string& source, int32_t limit);

// Converts only when the destination is older than the source: 0 when up to
// date or converted, -1 when the conversion failed or the source does not exist
// (the Error line is printed then too; always -1 for a source that is a FIFO,
// device or socket). A destination that is a folder, FIFO, device or socket
// fails at once, before the source is read. "#transparent#" converts only
// when the destination is missing.
int32_t UpdateFile(const std::string& destination, const std::string& source, int32_t limit);

// Writes "texforge: <path>: <reason>" on standard error, with the reason
// recorded for the failure that the caller has just reported on standard output.
void ReportFailure(const std::string& path);

// The Error line of a failed conversion on standard output, then the reason
// for the file that failed (the source or the destination) on standard error.
void ReportFailedConversion(const std::string& destination, const std::string& source, const std::string& failedPath);

class Picture;

// Halves the picture until both edges are within limit, or until it cannot be
// halved (an odd or small edge); a limit of 1 or less means no reduction.
void ReduceToSizeLimit(Picture& picture, int32_t limit);

// Last modification time in the file system's own precision, 0 when the file
// cannot be examined.
uint64_t FileTime(const std::string& path);

// The destination's time for the up-to-date test: its modification time,
// except that a file another user owns counts as older than any source (1),
// since that user could have set any time on it.
uint64_t DestinationTime(const PathInfo& destination);
