#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& Path() const { return path; }
    // path/name
    std::string operator/(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// path with the system's separator for each '/' (a backslash on Windows), for
// tests of the code that splits paths.
std::string NativePath(std::string path);

std::vector<uint8_t> ReadBytes(const std::string& path);
// Writes bytes to path, making the folders above it as needed.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

// Sets a file's modification time to seconds (and nanoseconds) since 1970.
void SetFileTime(const std::string& path, int64_t seconds, int32_t nanoseconds = 0);

// The bytes of a TGA file built field by field, independently of the
// converter's own reader and writer: the 18-byte header, then the body as
// given. Map() sets the colour map fields and the colour map type 1.
struct TgaBytes {
    TgaBytes(int type, int width, int height, int depth, int descriptor)
        : type(type), width(width), height(height), depth(depth), descriptor(descriptor)
    {
    }
    TgaBytes& Map(int first, int length, int entrySize);
    // The header followed by body.
    std::vector<uint8_t> With(const std::vector<uint8_t>& body) const;

    int idLength = 0;
    int mapType = 0;
    int type;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntrySize = 0;
    int xOrigin = 0;
    int width;
    int height;
    int depth;
    int descriptor;
};

// The bytes of a 32-bit TGA file holding the colour words (rows top first),
// built independently of the converter's own writer. With descriptor bit 5
// clear the rows are stored bottom first, as most tools write them.
std::vector<uint8_t> MakeTga32(int width, int height, const std::vector<uint32_t>& pixels, uint8_t descriptor = 0x28);

// A 32-bit top-first TGA file as the converter writes it (its bytes, or the
// file at path), read independently of its own reader; empty (0 x 0) when the
// file is not such a file.
struct WrittenTga {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top first
};
WrittenTga ParseTga32(const std::vector<uint8_t>& bytes);
WrittenTga ReadTga32(const std::string& path);

// A width x height TGA of one colour word.
std::vector<uint8_t> MakeFlatTga32(int width, int height, uint32_t colour);

// The system's reason for a file that does not exist (NO_SUCH_FILE) and for a
// path through a folder that does not exist (NO_SUCH_PATH), as the programs
// print them after "cannot open" or "cannot create a file beside the
// destination".
#ifdef _WIN32
#define NO_SUCH_FILE ": File not found"
#define NO_SUCH_PATH " (Windows error 3)"
#else
#define NO_SUCH_FILE ": No such file or directory"
#define NO_SUCH_PATH ": No such file or directory"
#endif

// Result of running the texforge executable. On Windows each '/' of the
// arguments is passed as a backslash, and the output and errors come back with
// each backslash as '/' and each "\r\n" as "\n": the tests compare what the
// POSIX build prints.
struct RunResult {
    int status = -1; // the exit status; -1 when ended by a signal or timed out
    int signal = 0;  // the signal that ended the run, 0 when it exited
    bool timedOut = false;
    std::string output;     // standard output
    std::string errors;     // standard error
    long peakKilobytes = 0; // the process's peak resident memory
};

// A run still going after this long is taken for a hang: it is killed and
// reported as timed out.
constexpr int kRunTimeoutSeconds = 120;

// True in a cross build whose programs run under an emulator (qemu-i386):
// only programs of the build itself can be started through it.
bool RunsUnderEmulator();

// The texforge executable under test, from the TEXFORGE_EXE environment
// variable that ctest sets; a run without it ends the test program at once.
const char* TexforgeExecutable();

// Runs texforge (path from the TEXFORGE_EXE environment variable, started
// through the build's emulator in a cross build for Linux) with the arguments
// in the working folder dir; standard input is empty. beforeStart, when given, is
// called with the process id of the run before texforge starts under it.
RunResult RunTexforge(const std::vector<std::string>& arguments, const std::string& dir,
                      const std::vector<std::string>& environment = {},
                      const std::function<void(pid_t)>& beforeStart = nullptr);

// Runs any program the same way.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir,
                     const std::vector<std::string>& environment = {},
                     const std::function<void(pid_t)>& beforeStart = nullptr);

#ifndef _WIN32
// POSIX only (Windows has no pseudo-terminals and no signals to send):

// Runs texforge as RunTexforge does, with standard output and standard error on
// one pseudo-terminal: output holds everything it printed, as the terminal
// gives it back (each line break as "\r\n").
RunResult RunTexforgeOnTerminal(const std::vector<std::string>& arguments, const std::string& dir,
                                const std::vector<std::string>& environment = {});

// Starts texforge in the background (no machine setting, output and errors
// discarded) and returns its process id; the caller waits for it. environment
// holds further NAME=value settings. With output given, standard output goes
// to a pipe of one page (4096 bytes), whose read end is stored there for the
// caller to read and close.
pid_t StartTexforge(const std::vector<std::string>& arguments, const std::string& dir,
                    const std::vector<std::string>& environment = {}, int* output = nullptr);
#endif
