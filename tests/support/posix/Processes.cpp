// Test folders, file times and child processes on POSIX systems: fork and
// exec, pipes, a pseudo-terminal.

#include "TestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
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

void SetFileTime(const std::string& path, int64_t seconds, int32_t nanoseconds)
{
    const timespec time = {static_cast<time_t>(seconds), nanoseconds};
    const timespec times[2] = {time, time};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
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
    // As a shell starts a program: a write to a pipe without a reader ends it,
    // whatever the test runner chose for itself.
    signal(SIGPIPE, SIG_DFL);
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
                    const std::vector<std::string>& environment, int* output)
{
    const char* const exe = TexforgeExecutable();
    int gate[2];
    int outputPipe[2] = {-1, -1};
    if (pipe(gate) != 0)
        return -1;
    if (output) {
        if (pipe(outputPipe) != 0) {
            close(gate[0]);
            close(gate[1]);
            return -1;
        }
        // A small pipe fills after a few lines, so a run that prints more
        // waits for its reader.
        fcntl(outputPipe[1], F_SETPIPE_SZ, 4096);
    }
    const pid_t child = fork();
    if (child == 0) {
        close(gate[1]);
        const int nowhere = open("/dev/null", O_WRONLY);
        if (output)
            close(outputPipe[0]);
        std::vector<std::string> settings = environment;
        settings.push_back("TEXFORGE_REGISTRY=/dev/null");
        ExecProgram(exe, arguments, dir, settings, output ? outputPipe[1] : nowhere, nowhere, gate[0]);
    }
    close(gate[0]);
    close(gate[1]);
    if (output) {
        close(outputPipe[1]);
        *output = outputPipe[0];
    }
    return child;
}
