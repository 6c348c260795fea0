#include "platform/FailureReason.h"
#include "platform/Platform.h"

#include <io.h>
#include <windows.h>

namespace {

// The system's words for a Win32 error code, without the full stop and line
// break that end them.
std::string SystemErrorText(DWORD code)
{
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 &&
           (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.' || text[length - 1] == ' '))
        --length;
    return length > 0 ? std::string(text, length) : "Windows error " + std::to_string(code);
}

} // namespace

uint32_t FileModificationTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    ULARGE_INTEGER ticks;
    ticks.LowPart = data.ftLastWriteTime.dwLowDateTime;
    ticks.HighPart = data.ftLastWriteTime.dwHighDateTime;
    // 100 ns ticks since 1601 to seconds since 1970.
    return static_cast<uint32_t>(ticks.QuadPart / 10000000ULL - 11644473600ULL);
}

bool OpensAsRegularFile(const std::string& path)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened; a device
    // name such as CON or NUL opens, but is no file on disk.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            RecordFailure("is a folder, not a file");
        else
            RecordFailure("cannot open: %s", SystemErrorText(error).c_str());
        return false;
    }
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK;
    if (!regular)
        RecordFailure("is not a regular file");
    CloseHandle(handle);
    return regular;
}

int64_t FileSize(std::FILE* file)
{
    return _filelengthi64(_fileno(file));
}

bool SeekFile(std::FILE* file, int64_t offset)
{
    return _fseeki64(file, offset, SEEK_SET) == 0;
}

std::string TemporaryNameBeside(const std::string& path)
{
    return path + "." + std::to_string(static_cast<unsigned long>(GetCurrentProcessId())) + ".tmp";
}

bool MoveReplacing(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        return true;
    RecordFailure("cannot write: %s", SystemErrorText(GetLastError()).c_str());
    return false;
}

void RemoveFile(const std::string& path)
{
    DeleteFileA(path.c_str());
}
