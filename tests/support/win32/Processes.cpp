// Test folders, file times and child processes on Windows: CreateProcessW with
// standard output on a pipe and standard error in a temporary file.

#include "TestSupport.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// One argument as the C runtime's command-line parser reads it back: quoted
// when it holds a space, a tab or a quote or is empty; backslashes doubled
// only where they precede a quote.
void AppendArgument(std::wstring& line, const std::wstring& argument)
{
    if (!line.empty())
        line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// This process's environment with the NAME=value settings given on top, as the
// sorted block CreateProcessW takes.
std::wstring EnvironmentBlock(const std::vector<std::string>& settings)
{
    // Windows compares variable names without regard to case.
    auto less = [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; };
    std::map<std::wstring, std::wstring, decltype(less)> variables(less);
    if (wchar_t* const strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            const size_t equals = text.find(L'=', 1); // "=C:=C:\..." entries start with '='
            if (equals != std::wstring::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        FreeEnvironmentStringsW(strings);
    }
    for (const std::string& setting : settings) {
        const std::wstring text = Wide(setting);
        const size_t equals = text.find(L'=');
        if (equals != std::wstring::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    std::wstring block;
    for (const auto& [name, value] : variables)
        block += name + L'=' + value + L'\0';
    block += L'\0';
    return block;
}

// Closes a handle when it goes out of scope.
struct OwnedHandle {
    HANDLE handle = nullptr;
    ~OwnedHandle()
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// The tests write paths with '/'; the Windows build's separator is the
// backslash, which each '/' becomes, but for a leading one: that starts an
// option ("/help").
std::wstring WithWindowsSeparators(const std::string& text)
{
    std::wstring wide = Wide(text);
    for (size_t i = 1; i < wide.size(); ++i)
        if (wide[i] == L'/')
            wide[i] = L'\\';
    return wide;
}

// The tests expect what the POSIX build prints. The Windows build prints the
// same with its own line ends and path separators, which are put back here:
// each "\r\n" becomes "\n" and each '\\' a '/'.
std::string AsOnPosix(const std::string& text)
{
    std::string posix;
    posix.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        posix += text[i] == '\\' ? '/' : text[i];
    }
    return posix;
}

} // namespace

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("texforge-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            path = candidate.generic_string();
            return;
        }
    }
    throw std::runtime_error("no test folder could be made");
}

void SetFileTime(const std::string& path, int64_t seconds, int32_t nanoseconds)
{
    OwnedHandle file{CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return;
    // FILETIME counts 100 ns steps from 1601.
    const uint64_t ticks = static_cast<uint64_t>(seconds * 10000000 + nanoseconds / 100) + 116444736000000000ULL;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    ::SetFileTime(file.handle, nullptr, &time, &time);
}

bool RunsUnderEmulator()
{
    // The programs of the Windows build start each other directly, also under
    // wine.
    return false;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir,
                     const std::vector<std::string>& environment, const std::function<void(pid_t)>& beforeStart)
{
    RunResult result;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    OwnedHandle outputRead, outputWrite, errors, input;
    if (!CreatePipe(&outputRead.handle, &outputWrite.handle, &inherited, 0))
        return result;
    SetHandleInformation(outputRead.handle, HANDLE_FLAG_INHERIT, 0);
    // Standard error goes to a file, so that reading one pipe to its end can
    // never stall on a full second pipe.
    wchar_t folder[MAX_PATH + 1];
    wchar_t errorsPath[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"tfe", 0, errorsPath))
        return result;
    errors.handle =
        CreateFileW(errorsPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    input.handle =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    if (errors.handle == INVALID_HANDLE_VALUE || input.handle == INVALID_HANDLE_VALUE)
        return result;

    std::wstring commandLine;
    AppendArgument(commandLine, WithWindowsSeparators(program));
    for (const std::string& argument : arguments)
        AppendArgument(commandLine, WithWindowsSeparators(argument));
    std::wstring block = EnvironmentBlock(environment);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle;
    startup.hStdOutput = outputWrite.handle;
    startup.hStdError = errors.handle;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(WithWindowsSeparators(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, block.data(), Wide(dir).c_str(), &startup,
                        &process))
        return result;
    OwnedHandle processHandle{process.hProcess}, threadHandle{process.hThread};
    CloseHandle(outputWrite.handle);
    outputWrite.handle = nullptr;
    if (beforeStart)
        beforeStart(static_cast<pid_t>(process.dwProcessId));
    ResumeThread(process.hThread);

    // The pipe ends when the program (and anything that inherited its output)
    // has ended; a reader thread keeps the wait below free to time out.
    std::thread reader([&] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(outputRead.handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
            result.output.append(buffer, got);
    });
    // A generous guard, so that a run that hangs fails its test instead of
    // stalling the suite; nothing here measures speed.
    if (WaitForSingleObject(process.hProcess, kRunTimeoutSeconds * 1000) != WAIT_OBJECT_0) {
        result.timedOut = true;
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    reader.join();
    DWORD status = 0;
    if (!result.timedOut && GetExitCodeProcess(process.hProcess, &status))
        result.status = static_cast<int>(status);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
        result.peakKilobytes = static_cast<long>(memory.PeakWorkingSetSize / 1024);

    char buffer[4096];
    DWORD got = 0;
    if (SetFilePointer(errors.handle, 0, nullptr, FILE_BEGIN) == 0) {
        while (ReadFile(errors.handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
            result.errors.append(buffer, got);
    }
    result.output = AsOnPosix(result.output);
    result.errors = AsOnPosix(result.errors);
    return result;
}
