#include "base/Failure.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* KindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "something else";
}

// Opens a regular file for reading; -1 otherwise, with the reason recorded.
// The type is tested before the open, so that no FIFO or device is ever
// opened, and again on the open descriptor in case the name was replaced in
// between; the open itself never blocks.
int OpenRegular(const std::string& path)
{
    const PathInfo info = QueryPath(path);
    if (info.kind == PathKind::Missing) {
        RecordFailure("cannot open: %s", info.reason.c_str());
        return -1;
    }
    if (info.kind != PathKind::RegularFile) {
        RecordFailure("%s, not a regular file", info.reason.c_str());
        return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        RecordSystemFailure(errno, "cannot open: %s", std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        RecordFailure("%s, not a regular file", KindOfFile(status.st_mode));
        close(fd);
        return -1;
    }
    // Reads of a regular file never block anyway; clearing the flag makes the
    // stream an ordinary one.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

PathInfo QueryPath(const std::string& path)
{
    PathInfo info;
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0) {
        info.reason = std::strerror(path.empty() ? ENOENT : errno);
        return info;
    }
    if (S_ISREG(status.st_mode))
        info.kind = PathKind::RegularFile;
    else if (S_ISDIR(status.st_mode))
        info.kind = PathKind::Folder;
    else
        info.kind = PathKind::SpecialFile;
    if (info.kind != PathKind::RegularFile)
        info.reason = KindOfFile(status.st_mode);
    // Times before 1970 are clamped to its first nanosecond, so they still
    // count as a file that exists.
    const uint64_t time = status.st_mtim.tv_sec < 0 ? 1
                                                    : static_cast<uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                                                          static_cast<uint64_t>(status.st_mtim.tv_nsec);
    info.time = time == 0 ? 1 : time;
    info.size = static_cast<int64_t>(status.st_size);
    info.permissionBits = static_cast<int>(status.st_mode & 0777);
    info.ownFile = status.st_uid == geteuid();
    info.identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    return info;
}

std::FILE* OpenRegularFile(const std::string& path)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        RecordSystemFailure(errno, "cannot open: %s", std::strerror(errno));
        close(fd);
    }
    return file;
}

int64_t FileSize(std::FILE* file)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
        return -1;
    return static_cast<int64_t>(status.st_size);
}

bool SeekFile(std::FILE* file, int64_t offset)
{
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool CreateFolders(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return true;
    // Every folder above it first, then this one; one that appears in between
    // (another run making the same tree) is as good as one made here.
    const size_t separator = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (separator != std::string::npos && separator > 0 && !CreateFolders(path.substr(0, separator)))
        return false;
    if (mkdir(path.c_str(), 0777) == 0 ||
        (errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)))
        return true;
    RecordSystemFailure(errno, "cannot create the folder %s: %s", path.c_str(), std::strerror(errno));
    return false;
}

bool MoveReplacing(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    RecordSystemFailure(errno, "cannot write: %s", std::strerror(errno));
    return false;
}
