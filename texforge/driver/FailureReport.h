#pragma once

#include <string>

// Writes "texforge: <path>: <reason>" on standard error, with the reason
// recorded for the failure that the caller has just reported on standard output.
void ReportFailure(const std::string& path);

// The Error line of a failed conversion on standard output, then the reason
// for the file that failed (the source or the destination) on standard error.
void ReportFailedConversion(const std::string& destination, const std::string& source, const std::string& failedPath);
