#pragma once

#include "base/HeldOutput.h"
#include "base/PrintfFormat.h"

#include <string>

// Everything texforge prints goes through here: to standard output and
// standard error, or, on a thread that runs a conversion for the worker pool,
// into that conversion's held output. Held output is printed later, in the
// order the conversions were planned, so that a run prints the same bytes at
// any thread count.

// printf to standard output.
TEXFORGE_PRINTF_FORMAT(1, 2)
void PrintOutput(const char* format, ...);

// printf to standard error. Standard output is flushed first, so that a
// terminal shows the message after the lines that led to it.
TEXFORGE_PRINTF_FORMAT(1, 2)
void PrintError(const char* format, ...);

// A line kept up to date in place on standard error when standard error is a
// terminal, such as the progress of a folder scan; nothing when it is not.
// Anything else printed first erases it, so it never runs into other lines.
void ShowStatusLine(const std::string& text);
// Erases the status line for good.
void EndStatusLine();

// When standard output is a terminal and what was printed last did not end a
// line, ends it, so that the shell's prompt starts on a line of its own.
void EndOutputLine();

// Prints held text to the two streams, in its order, and empties it.
void ReleaseHeldOutput(HeldOutput& held);

// Sends what this thread prints into held; null sends it to the streams again.
// Returns where it went before.
HeldOutput* HoldOutput(HeldOutput* held);

// HoldOutput for a scope: what this thread prints while it lives goes into
// held (null: to the streams), and afterwards where it went before.
class OutputHold {
public:
    explicit OutputHold(HeldOutput* held) : before(HoldOutput(held)) {}
    OutputHold(const OutputHold&) = delete;
    OutputHold& operator=(const OutputHold&) = delete;
    ~OutputHold() { HoldOutput(before); }

private:
    HeldOutput* before;
};
