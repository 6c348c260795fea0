#pragma once

// Everything the converter needs from the operating system. posix/ and win32/
// implement it; no other part of texforge includes an OS header.

#include <cstdint>
#include <cstdio>
#include <memory>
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

// --- Folder enumeration ------------------------------------------------------

struct FolderEntry {
    std::string name; // without its folder
    bool isDirectory = false;
};

// Find-first/find-next over the entries matching a pattern such as
// "textures/*.tga": the folder part names the folder, the file-name part is a
// Windows wildcard pattern ('*' and '?', letter case ignored, "*.*" matches every
// name, also names without a dot). Entries come back sorted so that runs are
// reproducible. The search is closed when the object goes out of scope.
class FolderSearch {
public:
    FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;
    ~FolderSearch();

    // False when nothing matches (or the folder cannot be read).
    bool First(const std::string& pattern, FolderEntry& entry);
    bool Next(FolderEntry& entry);

private:
    struct State;
    std::unique_ptr<State> state;
};

// Identity of a folder on disk, the same for every path (or link) that reaches
// it; lets a scan refuse to enter a folder it is already inside.
struct FolderIdentity {
    uint64_t volume = 0;
    uint64_t node = 0;
    bool operator==(const FolderIdentity& other) const { return volume == other.volume && node == other.node; }
};
bool IdentifyFolder(const std::string& path, FolderIdentity& identity);

// --- Machine settings --------------------------------------------------------

// Reads a string value of a key under the local-machine root (the registry on
// Windows; on POSIX a registry export file named by TEXFORGE_REGISTRY, else
// /etc/texforge/registry.reg). False when the key or value is missing or the
// value is longer than 255 characters.
bool ReadMachineSetting(const std::string& key, const std::string& valueName, std::string& value);
