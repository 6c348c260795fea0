#pragma once

#include <string>

class Failure;

// Writes "texforge: <path>: <reason>" on standard error for the failure that
// the caller has just reported on standard output; a failure without a
// reason says "cannot convert".
void ReportFailure(const Failure& failure);

// The Error line of a failed conversion on standard output, then the reason
// for the file that failed (the failure's path: the source or the
// destination) on standard error.
void ReportFailedConversion(const std::string& destination, const std::string& source, const Failure& failure);
