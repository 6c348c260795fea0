#include "platform/FailureReason.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

uint32_t FileModificationTime(const std::string& path)
{
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return 0;
    return static_cast<uint32_t>(status.st_mtime);
}

bool OpensAsRegularFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        RecordFailure("cannot open: %s", std::strerror(errno));
        return false;
    }
    struct stat status;
    const bool examined = fstat(fd, &status) == 0;
    const bool regular = examined && S_ISREG(status.st_mode);
    if (!examined)
        RecordFailure("cannot open: %s", std::strerror(errno));
    else if (!regular)
        RecordFailure(S_ISDIR(status.st_mode) ? "is a folder, not a file" : "is not a regular file");
    close(fd);
    return regular;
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

std::string TemporaryNameBeside(const std::string& path)
{
    return path + "." + std::to_string(static_cast<long>(getpid())) + ".tmp";
}

bool MoveReplacing(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    RecordFailure("cannot write: %s", std::strerror(errno));
    return false;
}

void RemoveFile(const std::string& path)
{
    std::remove(path.c_str());
}
