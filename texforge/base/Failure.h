#pragma once

#include "base/PrintfFormat.h"

#include <string>

// Why an operation failed, in words a user can act on: the reason, the path it
// concerns (set by whoever reports it) and the system's error number when the
// operating system refused something (0 otherwise).
class Failure {
public:
    bool Recorded() const { return !reason.empty(); }
    const std::string& Reason() const { return reason; }
    const std::string& Path() const { return path; }
    int SystemError() const { return systemError; }

    // The first reason is kept: the deepest fault is found first and says the
    // most ("the file ends inside the pixel data" rather than "cannot load"),
    // so callers further up may add a general reason without hiding a precise
    // one.
    void Record(const std::string& text, int error = 0);
    // The failure of what happened at path.
    Failure& At(const std::string& failedPath);

private:
    std::string reason;
    std::string path;
    int systemError = 0;
};

// Receives the failures recorded on this thread while it lives: the work it
// surrounds records its reason where it finds the fault (RecordFailure), and
// the code that started the work reads it here and reports it or returns it.
// Captures nest: an inner one takes everything recorded while it lives, so
// work done beside another (a header read for an estimate, a file moved into
// place between two planning steps) neither hides nor loses the other's
// reason, and no one ever clears or saves a reason by hand.
class FailureCapture {
public:
    FailureCapture();
    FailureCapture(const FailureCapture&) = delete;
    FailureCapture& operator=(const FailureCapture&) = delete;
    ~FailureCapture();

    const Failure& Result() const { return failure; }
    // The failure captured, as the failure of what happened at path.
    Failure At(const std::string& path) const { return Failure(failure).At(path); }
    const std::string& Reason() const { return failure.Reason(); }
    bool Recorded() const { return failure.Recorded(); }

    // Hands what was captured to the capture around this one, as if it had
    // been recorded there.
    void PassOn() const;
    // Takes a failure as if it had been recorded here.
    void Absorb(const Failure& recorded);

private:
    Failure failure;
    FailureCapture* outer;
};

// Records a reason, a printf format and its arguments, in this thread's
// innermost capture; without one, the reason has no reader and is dropped.
TEXFORGE_PRINTF_FORMAT(1, 2)
void RecordFailure(const char* format, ...);

// RecordFailure for a refusal of the operating system, whose error number
// (errno, or GetLastError on Windows) the failure keeps beside its text.
TEXFORGE_PRINTF_FORMAT(2, 3)
void RecordSystemFailure(int error, const char* format, ...);
