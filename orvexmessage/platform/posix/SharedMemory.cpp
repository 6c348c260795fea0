#include "SharedMemory.h"

#include "NamedObjects.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex {

namespace {

// Where the objects go when the environment names no folder. /dev/shm is a
// memory file system that every user may write, so the library makes a folder
// of this user's own inside it and trusts it only while nobody else could have
// put anything into it.
constexpr const char* kSharedFolder = "/dev/shm/orvexmessage-";

// A symbolic link planted under one of the names is never followed, and a
// FIFO planted there cannot hold the open.
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The folder the objects of this attach are opened in, or -1 before the
// first object. Attaches happen one at a time (at load, under the loader's
// lock), so this needs no guard.
int folder = -1;

std::string ForeignOwner(uid_t owner)
{
    return "owned by user " + std::to_string(owner) + ", not by user " + std::to_string(geteuid());
}

const char* EnvironmentFolder()
{
    for (const char* variable : {"ORVEXMESSAGE_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return nullptr;
}

// The shared fallback folder is refused when anybody but this user could have
// reached into it: the remedy is a folder named in the environment.
int RefuseSharedFolder(const std::string& path, const std::string& problem)
{
    RecordObjectFailure(path, problem + "; set ORVEXMESSAGE_DIR to a folder that only this user can write");
    return -1;
}

std::string ModeText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Creates the fallback folder with mode 0700, or opens the one there, and
// checks that it is this user's own folder and closed to everybody else.
int OpenSharedFolder(const std::string& path)
{
    const bool made = mkdir(path.c_str(), 0700) == 0;
    if (!made && errno != EEXIST)
        return RefuseSharedFolder(path, LastSystemError());
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const std::string error = LastSystemError();
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return RefuseSharedFolder(path, "a symbolic link, not a folder");
        if (lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
            return RefuseSharedFolder(path, "not a folder");
        return RefuseSharedFolder(path, error);
    }
    struct stat status;
    std::string problem;
    if (fstat(fd, &status) != 0)
        problem = LastSystemError();
    else if (status.st_uid != geteuid())
        problem = ForeignOwner(status.st_uid);
    else if (made && fchmod(fd, 0700) != 0) // the umask may have taken bits away
        problem = LastSystemError();
    else if (!made && (status.st_mode & 07777) != 0700)
        problem = "has mode " + ModeText(status.st_mode) + ", not 0700";
    if (problem.empty())
        return fd;
    close(fd);
    return RefuseSharedFolder(path, problem);
}

int Folder()
{
    if (folder >= 0)
        return folder;
    const std::string path = ObjectFolderPath();
    if (EnvironmentFolder() == nullptr) {
        folder = OpenSharedFolder(path);
    } else {
        folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            RecordObjectFailure(path, LastSystemError());
    }
    return folder;
}

std::string FileName(const char* baseName)
{
    return UserObjectName(baseName, geteuid());
}

// The object just opened must be a file of this user's own; its mode goes
// back to 0600 when it was widened or narrowed.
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
        RecordObjectFailure(name, "not a regular file");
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
int OpenRefusedObject(const char* baseName)
{
    const std::string refusal = LastSystemError();
    const std::string name = NamedObjectName(baseName);
    const std::string file = FileName(baseName);
    struct stat status;
    if (fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (status.st_uid != geteuid()) {
            RecordObjectFailure(name, ForeignOwner(status.st_uid));
            return -1;
        }
        if (S_ISREG(status.st_mode) && fchmodat(folder, file.c_str(), 0600, 0) == 0) {
            const int fd = openat(folder, file.c_str(), kOpenFlags);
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

bool IsSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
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

std::string ObjectFolderPath()
{
    const char* chosen = EnvironmentFolder();
    if (chosen != nullptr)
        return chosen;
    return kSharedFolder + std::to_string(geteuid());
}

std::string UserObjectName(const char* baseName, uid_t user)
{
    const char* prefix = std::getenv("ORVEXMESSAGE_NAME_PREFIX");
    return std::string(prefix != nullptr ? prefix : "") + baseName + "." + std::to_string(user);
}

std::string NamedObjectName(const char* baseName)
{
    std::string path = ObjectFolderPath();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + FileName(baseName);
}

std::string LastSystemError()
{
    return std::strerror(errno);
}

void CloseObjectFolder()
{
    if (folder >= 0)
        close(folder);
    folder = -1;
}

int OpenOwnObject(const char* baseName, bool& created)
{
    created = false;
    if (Folder() < 0)
        return -1;
    const std::string file = FileName(baseName);
    int fd = openat(folder, file.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600);
    created = fd >= 0;
    if (created)
        return fd;
    if (errno == EEXIST) {
        fd = openat(folder, file.c_str(), kOpenFlags);
        if (fd < 0 && errno == EACCES)
            return OpenRefusedObject(baseName);
    }
    if (fd < 0) {
        const std::string error = LastSystemError();
        RecordObjectFailure(NamedObjectName(baseName), error);
        return -1;
    }
    if (!IsOwnObject(fd, NamedObjectName(baseName))) {
        close(fd);
        return -1;
    }
    return fd;
}

void* MapSharedObject(const char* baseName, std::size_t size, bool& created)
{
    const int fd = OpenOwnObject(baseName, created);
    if (fd < 0)
        return nullptr;
    const std::string name = NamedObjectName(baseName);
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
        unlinkat(folder, FileName(baseName).c_str(), 0);
    return nullptr;
}

bool IsNamedObject(int fd, const char* baseName)
{
    struct stat held, named;
    return Folder() >= 0 && fstat(fd, &held) == 0 &&
           fstatat(folder, FileName(baseName).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(held, named);
}

int ReopenOwnObject(int fd, const char* baseName)
{
    if (Folder() < 0)
        return -1;
    const int again = openat(folder, FileName(baseName).c_str(), kOpenFlags);
    struct stat held, reopened;
    if (again >= 0 && fstat(fd, &held) == 0 && fstat(again, &reopened) == 0 && IsSameFile(held, reopened))
        return again;
    if (again >= 0)
        close(again);
    return -1;
}

void RemoveOwnObject(const char* baseName)
{
    const std::string file = FileName(baseName);
    struct stat status;
    if (Folder() >= 0 && fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_uid == geteuid())
        unlinkat(folder, file.c_str(), 0);
}

} // namespace orvex
