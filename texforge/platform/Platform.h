#pragma once

// Everything the converter needs from the operating system. posix/ and win32/
// implement it; no other part of texforge includes an OS header.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class Failure;

// --- Console -----------------------------------------------------------------

// True when the program runs in a console window of its own (started by a
// double click rather than from a shell), so a failed run should wait before the
// window closes. There is no such window on POSIX.
bool IsOwnConsole();

// Writes the pause prompt and reads one line (at most 80 characters).
void ShowPausePrompt();

// True when standard output, or standard error, is a terminal (a console on
// Windows) rather than a pipe or a file. What is printed only for people who
// watch a run is printed only then.
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// --- Files -------------------------------------------------------------------

// What a path names, links followed, as one look at the file system shows it.
enum class PathKind {
    Missing,     // nothing there, or nothing that can be examined
    RegularFile,
    Folder,
    SpecialFile, // a FIFO, a device or a socket
};

// Identity of a file or folder on disk, the same for every path (or link)
// that reaches it: a scan refuses to enter a folder it is already inside, and
// a texture is never converted from itself under another name. 0, 0 where it
// is unknown.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t node = 0;
    bool Known() const { return volume != 0 || node != 0; }
    bool operator==(const FileIdentity& other) const { return volume == other.volume && node == other.node; }
};

struct PathInfo {
    PathKind kind = PathKind::Missing;
    // Last modification time in the file system's own precision (nanoseconds
    // since 1970 on POSIX, 100 ns ticks since 1601 on Windows), so that a
    // source saved a fraction of a second after its texture counts as newer.
    // Never 0 for a path that exists, 0 for a missing one.
    uint64_t time = 0;
    int64_t size = -1;       // a regular file's length in bytes
    int permissionBits = -1; // rwx for owner, group and others; -1 where files have no such bits
    // True when it belongs to the user the program runs as (root included, for
    // whom only files of root's own count), and where files have no owner that
    // matters. Another user's file may carry any time that user chose.
    bool ownFile = false;
    FileIdentity identity;
    // Missing: the system's reason ("No such file or directory"). Otherwise
    // what it is, for a message that refuses it: "a folder", "a FIFO", ...
    std::string reason;
};

// Examines path without opening it, so nothing ever waits on a FIFO or device.
PathInfo QueryPath(const std::string& path);

// The modification time of QueryPath; 0 when the file cannot be examined.
uint64_t FileModificationTime(const std::string& path);

// True when info is missing or a regular file, the only things a conversion
// may put a file in place of. A folder, FIFO, device or socket gives false,
// and refusal says why.
bool MayReplaceWithFile(const PathInfo& info, Failure& refusal);

// Opens a regular file for reading in binary mode. A folder, FIFO, device or
// socket is refused without being waited on (an ordinary open of a FIFO blocks
// until something writes to it). Null, with the reason recorded, on failure.
std::FILE* OpenRegularFile(const std::string& path);

// Size of an open file in bytes, -1 when unknown; 64-bit seek from the start.
int64_t FileSize(std::FILE* file);
bool SeekFile(std::FILE* file, int64_t offset);

// Creates the folder path and every missing folder above it; true when it
// exists as a folder afterwards, else false with the reason recorded.
bool CreateFolders(const std::string& path);

// Moves from over to, replacing an existing file in one step.
bool MoveReplacing(const std::string& from, const std::string& to);

// --- Temporary files ---------------------------------------------------------

// A file written beside its destination and moved over it once complete.
struct TemporaryFile {
    std::FILE* file = nullptr;
    std::string path;
    int listing = -1; // its place in the list removed at a signal; -1: not listed
};

// Creates an empty temporary file in the folder of destination, open for
// writing in binary mode. Its name cannot be predicted, and it is created only
// if nothing of that name exists and never through a link, so a link or a file
// planted beside the destination can neither redirect the write nor receive
// it. It gets the permissions a new destination would get: on POSIX 0666
// within permissionBits (-1: no limit), less the umask; on Windows the
// folder's access rights. Until ForgetTemporary or RemoveTemporary, it is
// removed if the program is ended by a signal. False, with the reason
// recorded, on failure.
bool CreateTemporaryBeside(const std::string& destination, TemporaryFile& temporary, int permissionBits = -1);

// Takes a temporary file that has been moved into place off the signal list.
void ForgetTemporary(TemporaryFile& temporary);

// Removes a closed temporary file and takes it off the signal list.
void RemoveTemporary(TemporaryFile& temporary);

// From here on, an interrupt or termination (SIGINT, SIGTERM, SIGHUP,
// SIGXFSZ when a file grows past the size limit, and SIGPIPE when the reader
// of the output has gone; on Windows the console's control events) first
// removes the temporary files being written, then ends the program as it
// would have ended anyway. Destinations are never touched.
void RemoveTemporaryFilesOnSignals();

// --- Folder enumeration ------------------------------------------------------

struct FolderEntry {
    std::string name; // without its folder
    bool isDirectory = false;
};

// The entries matching a pattern such as "textures/*.tga": the folder part
// names the folder, the file-name part is a Windows wildcard pattern ('*' and
// '?', letter case ignored, "*.*" matches every name, also names without a
// dot). Entries come back sorted so that runs are reproducible. The folder is
// closed when the object goes out of scope.
class FolderSearch {
public:
    FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;
    ~FolderSearch();

    // Opens the folder and lists its matching entries. parent, when given, is
    // the search that listed this folder as the entry nameInParent: on POSIX
    // the folder is then opened through the parent's open folder, so the depth
    // of a tree is not bounded by the system's longest path. False, with the
    // reason recorded, when the folder cannot be opened or read; Missing()
    // then tells whether it simply does not exist.
    bool Start(const std::string& pattern, const FolderSearch* parent = nullptr, const std::string& nameInParent = {});
    bool Missing() const;
    // The folder's identity; false when it is unknown.
    bool Identity(FileIdentity& identity) const;
    // The next entry in order; false after the last.
    bool Next(FolderEntry& entry);

private:
    struct State;
    std::unique_ptr<State> state;
};

// --- Memory ------------------------------------------------------------------

// The machine's physical memory in bytes, 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

// Makes the memory allocator give every large block back to the system as
// soon as it is freed, and keep at most pools pools of memory for threads, so
// that what the process holds follows what its conversions hold. The C library
// on Linux makes a pool for each thread it sees, up to eight per core, each
// keeping what its threads freed for reuse; and once a block of some size has
// been freed, it serves blocks of up to that size (up to 32 MB) from those
// pools instead of mapping them afresh. With many threads taking turns at large
// conversions, what the pools of idle threads keep would add up to far more
// than the conversions running need, memory that the budget never counted.
// Call it before threads start.
void BoundAllocatorMemory(int pools);

// --- Processors --------------------------------------------------------------

// The number of processors this process may run on, at least 1: those of its
// CPU affinity (taskset, a cpuset, the Windows affinity mask) and, on Linux, no
// more than the CPU quota of its cgroup (cpu.max) lets it keep busy.
int UsableProcessorCount();

// --- Machine settings --------------------------------------------------------

// Reads a string value of a key under the local-machine root (the registry on
// Windows; on POSIX a registry export file named by TEXFORGE_REGISTRY, else
// /etc/texforge/registry.reg). False when the key or value is missing or the
// value is longer than 255 characters.
bool ReadMachineSetting(const std::string& key, const std::string& valueName, std::string& value);
