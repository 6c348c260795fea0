#include "SharedMemory.h"

#include "NamedObjects.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex {

namespace {

// Linux keeps the shm_open objects as files here. The folder is looked at
// only where shm_open cannot help: to name the owner of an object this
// process may not open, to give an own object that shuts its owner out its
// mode back, and to remove own objects whatever their mode.
constexpr const char* kObjectFolder = "/dev/shm";

// A symbolic link planted under one of the names is never followed, and a
// FIFO planted there cannot hold the open.
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

std::string ForeignOwner(uid_t owner)
{
    return "owned by user " + std::to_string(owner) + ", not by user " + std::to_string(geteuid());
}

// The object just opened must be this user's own shared-memory object; its
// mode goes back to 0600 when it was widened or narrowed.
bool IsOwnObject(int fd, const std::string& name)
{
    struct stat status;
    if (fstat(fd, &status) != 0) {
        RecordObjectFailure(name, LastSystemError());
        return false;
    }
    if (status.st_uid != geteuid()) {
        RecordObjectFailure(name, ForeignOwner(status.st_uid));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        RecordObjectFailure(name, "not a shared-memory object");
        return false;
    }
    if ((status.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0) {
        RecordObjectFailure(name, "cannot set its mode back to 0600: " + LastSystemError());
        return false;
    }
    return true;
}

// The object exists but may not be opened. Either it belongs to another user,
// which is reported with the owner, or it is this user's own with a mode that
// shuts its owner out, which gets 0600 back before a second try.
int OpenRefusedObject(const std::string& name)
{
    const std::string refusal = LastSystemError();
    const std::string path = kObjectFolder + name;
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) {
        if (status.st_uid != geteuid()) {
            RecordObjectFailure(name, ForeignOwner(status.st_uid));
            return -1;
        }
        // An own file in the sticky folder: nobody else can swap it meanwhile.
        if (S_ISREG(status.st_mode) && chmod(path.c_str(), 0600) == 0) {
            const int fd = shm_open(name.c_str(), kOpenFlags, 0);
            if (fd >= 0 && IsOwnObject(fd, name))
                return fd;
            if (fd >= 0) {
                close(fd);
                return -1;
            }
        }
    }
    RecordObjectFailure(name, refusal);
    return -1;
}

bool HasSize(int fd, const std::string& name, std::size_t size)
{
    struct stat status;
    if (fstat(fd, &status) != 0) {
        RecordObjectFailure(name, LastSystemError());
        return false;
    }
    if (static_cast<std::size_t>(status.st_size) != size) {
        RecordObjectFailure(name, "holds " + std::to_string(status.st_size) + " bytes, not " + std::to_string(size));
        return false;
    }
    return true;
}

} // namespace

std::string UserObjectName(const char* baseName, uid_t user)
{
    const char* prefix = std::getenv("ORVEXMESSAGE_NAME_PREFIX");
    std::string name = "/";
    if (prefix != nullptr)
        name += prefix;
    return name + baseName + "." + std::to_string(user);
}

std::string NamedObjectName(const char* baseName)
{
    return UserObjectName(baseName, geteuid());
}

std::string LastSystemError()
{
    return std::strerror(errno);
}

int OpenOwnObject(const std::string& name, bool& created)
{
    int fd = shm_open(name.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600);
    created = fd >= 0;
    if (created)
        return fd;
    if (errno == EEXIST) {
        fd = shm_open(name.c_str(), kOpenFlags, 0);
        if (fd < 0 && errno == EACCES)
            return OpenRefusedObject(name);
    }
    if (fd < 0) {
        RecordObjectFailure(name, LastSystemError());
        return -1;
    }
    if (!IsOwnObject(fd, name)) {
        close(fd);
        return -1;
    }
    return fd;
}

void* MapSharedObject(const std::string& name, std::size_t size, bool& created)
{
    const int fd = OpenOwnObject(name, created);
    if (fd < 0)
        return nullptr;
    void* view = MAP_FAILED;
    if (created && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        RecordObjectFailure(name, LastSystemError());
    } else if (created || HasSize(fd, name, size)) {
        view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED)
            RecordObjectFailure(name, LastSystemError());
    }
    close(fd);
    if (view != MAP_FAILED)
        return view;
    if (created)
        shm_unlink(name.c_str());
    return nullptr;
}

void RemoveOwnObject(const std::string& name)
{
    struct stat status;
    if (lstat((kObjectFolder + name).c_str(), &status) == 0 && status.st_uid == geteuid())
        shm_unlink(name.c_str());
}

} // namespace orvex
