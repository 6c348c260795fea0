#include "platform/Platform.h"

#include <io.h>
#include <windows.h>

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
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK;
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
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void RemoveFile(const std::string& path)
{
    DeleteFileA(path.c_str());
}
