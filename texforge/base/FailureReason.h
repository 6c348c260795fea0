#pragma once

#include <string>

// Why the current operation failed, in words a user can act on. The reason is
// recorded where the fault is found and printed once by the driver, in the
// manner of errno: each thread has its own record, so conversions running side
// by side never mix their reasons.
//
// The first reason recorded since ClearFailureReason() is kept: the deepest
// fault is found first and says the most ("the file ends inside the pixel
// data" rather than "cannot load"), so callers further up may record a general
// reason without hiding a precise one.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void RecordFailure(const char* format, ...);

// The reason recorded since the last clear; empty when none was.
const std::string& FailureReason();

void ClearFailureReason();

// Keeps the reason recorded so far aside while other work on this thread
// records and clears reasons of its own, and puts it back when the scope ends.
class FailureReasonAside {
public:
    FailureReasonAside();
    FailureReasonAside(const FailureReasonAside&) = delete;
    FailureReasonAside& operator=(const FailureReasonAside&) = delete;
    ~FailureReasonAside();

private:
    std::string kept;
};
