#include "base/Failure.h"
#include "platform/Platform.h"

#include <fcntl.h>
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

// Opens a regular file for reading; INVALID_HANDLE_VALUE otherwise, with the
// reason recorded. A folder is named as such rather than by the access error
// its open would give; a device name such as CON or NUL opens, but is no file
// on disk.
HANDLE OpenRegular(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RecordFailure("a folder, not a regular file");
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        RecordSystemFailure(static_cast<int>(error), "cannot open: %s", SystemErrorText(error).c_str());
        return handle;
    }
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK) {
        RecordFailure("%s, not a regular file", type == FILE_TYPE_PIPE ? "a pipe" : "a device");
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

} // namespace

PathInfo QueryPath(const std::string& path)
{
    PathInfo info;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        info.reason = SystemErrorText(path.empty() ? ERROR_FILE_NOT_FOUND : GetLastError());
        return info;
    }
    info.kind = PathKind::RegularFile;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        info.kind = PathKind::Folder;
        info.reason = "a folder";
    } else {
        // A pipe or a device answers the attribute query too; only an open
        // handle tells it from a file on disk. Opening it for no access
        // neither reads nor waits.
        const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const DWORD type = GetFileType(handle);
            BY_HANDLE_FILE_INFORMATION information;
            if (type != FILE_TYPE_DISK) {
                info.kind = PathKind::SpecialFile;
                info.reason = type == FILE_TYPE_PIPE ? "a pipe" : "a device";
            } else if (GetFileInformationByHandle(handle, &information)) {
                info.identity = {information.dwVolumeSerialNumber,
                                 (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
            }
            CloseHandle(handle);
        }
    }
    ULARGE_INTEGER ticks;
    ticks.LowPart = data.ftLastWriteTime.dwLowDateTime;
    ticks.HighPart = data.ftLastWriteTime.dwHighDateTime;
    // A file that exists always has a time, even one stamped 1601.
    info.time = ticks.QuadPart == 0 ? 1 : ticks.QuadPart;
    info.size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    // Files have neither owners that matter nor rwx bits here.
    info.ownFile = true;
    return info;
}

std::FILE* OpenRegularFile(const std::string& path)
{
    const HANDLE handle = OpenRegular(path);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        RecordFailure("cannot open");
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (!file) {
        RecordFailure("cannot open");
        _close(fd);
    }
    return file;
}

int64_t FileSize(std::FILE* file)
{
    return _filelengthi64(_fileno(file));
}

bool SeekFile(std::FILE* file, int64_t offset)
{
    return _fseeki64(file, offset, SEEK_SET) == 0;
}

bool CreateFolders(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return true;
    // Every folder above it first, then this one; a drive ("c:") or an empty
    // head needs no creating.
    const size_t separator = path.find_last_of("\\/", path.size() > 1 ? path.size() - 2 : 0);
    if (separator != std::string::npos && separator > 0 && path[separator - 1] != ':' &&
        !CreateFolders(path.substr(0, separator)))
        return false;
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    const DWORD error = GetLastError();
    RecordSystemFailure(static_cast<int>(error), "cannot create the folder %s: %s", path.c_str(),
                        SystemErrorText(error).c_str());
    return false;
}

bool MoveReplacing(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        return true;
    const DWORD error = GetLastError();
    RecordSystemFailure(static_cast<int>(error), "cannot write: %s", SystemErrorText(error).c_str());
    return false;
}
