#include "TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "texforge-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored; // a folder that cannot be made fails the write, and with it the test
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

void SetFileTime(const std::string& path, int64_t seconds, int32_t nanoseconds)
{
    const timespec time = {static_cast<time_t>(seconds), nanoseconds};
    const timespec times[2] = {time, time};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TgaBytes& TgaBytes::Map(int first, int length, int entrySize)
{
    mapType = 1;
    mapFirst = first;
    mapLength = length;
    mapEntrySize = entrySize;
    return *this;
}

std::vector<uint8_t> TgaBytes::With(const std::vector<uint8_t>& body) const
{
    const uint8_t header[18] = {static_cast<uint8_t>(idLength),
                                static_cast<uint8_t>(mapType),
                                static_cast<uint8_t>(type),
                                static_cast<uint8_t>(mapFirst),
                                static_cast<uint8_t>(mapFirst >> 8),
                                static_cast<uint8_t>(mapLength),
                                static_cast<uint8_t>(mapLength >> 8),
                                static_cast<uint8_t>(mapEntrySize),
                                static_cast<uint8_t>(xOrigin),
                                static_cast<uint8_t>(xOrigin >> 8),
                                0,
                                0,
                                static_cast<uint8_t>(width),
                                static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(height),
                                static_cast<uint8_t>(height >> 8),
                                static_cast<uint8_t>(depth),
                                static_cast<uint8_t>(descriptor)};
    std::vector<uint8_t> bytes(sizeof header + body.size());
    std::copy(header, header + sizeof header, bytes.begin());
    std::copy(body.begin(), body.end(), bytes.begin() + sizeof header);
    return bytes;
}

std::vector<uint8_t> MakeTga32(int width, int height, const std::vector<uint32_t>& pixels, uint8_t descriptor)
{
    std::vector<uint8_t> body;
    const bool topFirst = (descriptor & 0x20) != 0;
    for (int row = 0; row < height; ++row) {
        const int y = topFirst ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            body.insert(body.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                     static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)});
        }
    }
    return TgaBytes(2, width, height, 32, descriptor).With(body);
}

std::vector<uint8_t> MakeFlatTga32(int width, int height, uint32_t colour)
{
    return MakeTga32(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour));
}

WrittenTga ParseTga32(const std::vector<uint8_t>& bytes)
{
    WrittenTga tga;
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32 || bytes[17] != 0x28)
        return tga;
    tga.width = bytes[12] | bytes[13] << 8;
    tga.height = bytes[14] | bytes[15] << 8;
    if (bytes.size() != 18 + size_t{4} * tga.width * tga.height)
        return WrittenTga{};
    for (size_t i = 18; i < bytes.size(); i += 4)
        tga.pixels.push_back(uint32_t{bytes[i + 3]} << 24 | uint32_t{bytes[i + 2]} << 16 | uint32_t{bytes[i + 1]} << 8 |
                             bytes[i]);
    return tga;
}

WrittenTga ReadTga32(const std::string& path)
{
    return ParseTga32(ReadBytes(path));
}

namespace {

// Standard input is empty; output, errors and the gate are set up by the caller.
// The child waits until the gate's write end closes, so that the parent can
// act on its process id (which exec keeps) before the program starts.
[[noreturn]] void ExecProgram(const char* exe, const std::vector<std::string>& arguments, const std::string& dir,
                              const std::vector<std::string>& environment, int outputFd, int errorsFd, int gateFd)
{
    char ignored;
    while (read(gateFd, &ignored, 1) > 0) {
    }
    close(gateFd);
    dup2(outputFd, 1);
    dup2(errorsFd, 2);
    if (outputFd > 2)
        close(outputFd);
    if (errorsFd > 2)
        close(errorsFd);
    std::FILE* empty = std::freopen("/dev/null", "r", stdin);
    (void)empty;
    if (chdir(dir.c_str()) != 0)
        _exit(127);
    for (const std::string& variable : environment)
        putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
#ifdef TEXFORGE_EMULATOR
    // A cross build's programs run under the build's emulator.
    argv.push_back(const_cast<char*>(TEXFORGE_EMULATOR));
#endif
    argv.push_back(const_cast<char*>(exe));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

} // namespace

bool RunsUnderEmulator()
{
#ifdef TEXFORGE_EMULATOR
    return true;
#else
    return false;
#endif
}

const char* TexforgeExecutable()
{
    const char* exe = std::getenv("TEXFORGE_EXE");
    if (!exe || !*exe) {
        // Every run would fail for a reason that has nothing to do with the
        // product: stop the suite with the cause instead.
        std::fprintf(stderr, "TEXFORGE_EXE is not set: run the tests through ctest, which sets it\n");
        std::abort();
    }
    return exe;
}

RunResult RunTexforge(const std::vector<std::string>& arguments, const std::string& dir,
                      const std::vector<std::string>& environment, const std::function<void(pid_t)>& beforeStart)
{
    return RunProgram(TexforgeExecutable(), arguments, dir, environment, beforeStart);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir,
                     const std::vector<std::string>& environment, const std::function<void(pid_t)>& beforeStart)
{
    RunResult result;
    int outputPipe[2];
    int gate[2];
    if (pipe(outputPipe) != 0 || pipe(gate) != 0)
        return result;
    // Standard error goes to a file, so that reading one pipe to its end can
    // never stall on a full second pipe.
    char errorsPath[] = "/tmp/texforge-stderr-XXXXXX";
    const int errorsFd = mkstemp(errorsPath);
    if (errorsFd < 0)
        return result;
    unlink(errorsPath);
    const pid_t child = fork();
    if (child == 0) {
        close(outputPipe[0]);
        close(gate[1]);
        ExecProgram(program.c_str(), arguments, dir, environment, outputPipe[1], errorsFd, gate[0]);
    }
    close(outputPipe[1]);
    close(gate[0]);
    if (beforeStart)
        beforeStart(child);
    close(gate[1]);

    // A generous guard, so that a run that hangs fails its test instead of
    // stalling the suite; nothing here measures speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
    auto timeLeft = [&deadline] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(left.count() > 0 ? left.count() : 0);
    };
    char buffer[4096];
    pollfd output = {outputPipe[0], POLLIN, 0};
    for (;;) {
        const int ready = poll(&output, 1, timeLeft());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t got = read(outputPipe[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(outputPipe[0]);
    int status = 0;
    rusage usage = {};
    pid_t ended;
    while ((ended = wait4(child, &status, WNOHANG, &usage)) == 0 && timeLeft() > 0)
        usleep(1000);
    if (ended != child) {
        result.timedOut = true;
        kill(child, SIGKILL);
        wait4(child, &status, 0, &usage);
    }
    result.status = WIFEXITED(status) && !result.timedOut ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) && !result.timedOut ? WTERMSIG(status) : 0;
    result.peakKilobytes = usage.ru_maxrss;
    ssize_t got;
    if (lseek(errorsFd, 0, SEEK_SET) == 0) {
        while ((got = read(errorsFd, buffer, sizeof buffer)) > 0)
            result.errors.append(buffer, static_cast<size_t>(got));
    }
    close(errorsFd);
    return result;
}

RunResult RunTexforgeOnTerminal(const std::vector<std::string>& arguments, const std::string& dir,
                                const std::vector<std::string>& environment)
{
    RunResult result;
    const char* const exe = TexforgeExecutable();
    int master = -1;
    int terminal = -1;
    int gate[2];
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0 || pipe(gate) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        close(gate[1]);
        ExecProgram(exe, arguments, dir, environment, terminal, terminal, gate[0]);
    }
    close(terminal);
    close(gate[0]);
    close(gate[1]);
    char buffer[4096];
    pollfd output = {master, POLLIN, 0};
    // Once the program has ended, a read of the terminal's other side fails.
    while (poll(&output, 1, kRunTimeoutSeconds * 1000) > 0) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(master);
    // The terminal closes as the program ends; its exit may follow a moment later.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
    pid_t ended;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    if (ended != child) {
        result.timedOut = true;
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    result.status = WIFEXITED(status) && !result.timedOut ? WEXITSTATUS(status) : -1;
    return result;
}

pid_t StartTexforge(const std::vector<std::string>& arguments, const std::string& dir,
                    const std::vector<std::string>& environment)
{
    const char* const exe = TexforgeExecutable();
    int gate[2];
    if (pipe(gate) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(gate[1]);
        const int nowhere = open("/dev/null", O_WRONLY);
        std::vector<std::string> settings = environment;
        settings.push_back("TEXFORGE_REGISTRY=/dev/null");
        ExecProgram(exe, arguments, dir, settings, nowhere, nowhere, gate[0]);
    }
    close(gate[0]);
    close(gate[1]);
    return child;
}
