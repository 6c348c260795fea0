#pragma once

// Everything the converter needs from the operating system. posix/ and win32/
// implement it; no other part of texforge includes an OS header.

#include <cstdint>
#include <cstdio>
#include <string>

// --- Console -----------------------------------------------------------------

// True when the program runs in a console window of its own (started by a
// double click rather than from a shell), so a failed run should wait before the
// window closes. There is no such window on POSIX.
bool IsOwnConsole();

// Writes the pause prompt and reads one line (at most 80 characters).
void ShowPausePrompt();

// --- Files -------------------------------------------------------------------

// Last modification time in seconds, 0 when the file cannot be examined.
uint32_t FileModificationTime(const std::string& path);

// True when path can be opened for reading as a regular file (false for a
// folder, even where fopen would open one).
bool OpensAsRegularFile(const std::string& path);

// Size of an open file in bytes, -1 when unknown; 64-bit seek from the start.
int64_t FileSize(std::FILE* file);
bool SeekFile(std::FILE* file, int64_t offset);

// A name for a temporary file in the same folder as path, unique to this process.
std::string TemporaryNameBeside(const std::string& path);

// Moves from over to, replacing an existing file in one step.
bool MoveReplacing(const std::string& from, const std::string& to);

void RemoveFile(const std::string& path);
