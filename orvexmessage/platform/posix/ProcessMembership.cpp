// Who uses the named objects, kept so that it survives SIGKILL.
//
// A small guard object carries two open-file-description locks (F_OFD_*),
// which the kernel drops when the last descriptor of the process goes, however
// the process ends:
//   byte 0, exclusive while a process attaches or detaches, so that creating,
//           initialising and removing the objects never races;
//   byte 1, shared by every process that has the library attached.
// A process that can take byte 1 exclusively is the only user. When it
// attaches, everything found is a leftover of processes that are all gone
// (perhaps killed half-way through a queue operation) and is removed, so the
// area starts zeroed; when it detaches, it removes the objects, guard included.
// Whoever waited for byte 0 on a guard removed meanwhile notices that the name
// now leads elsewhere and starts over. Only this user's own objects are ever
// locked or removed: the names carry the user id, and an object of another
// user found under one of them is refused before anything waits on it.
#include "NamedObjects.h"
#include "SharedMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex {

namespace {

constexpr const char* kGuardName = "OrxMessageGuard";
constexpr off_t kAttachByte = 0;
constexpr off_t kMemberByte = 1;

bool SetLock(int fd, short type, off_t byte, bool wait)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool SameObject(int fd, const std::string& name)
{
    const int current = shm_open(name.c_str(), O_RDWR, 0);
    if (current < 0)
        return false;
    struct stat held, named;
    const bool same = fstat(fd, &held) == 0 && fstat(current, &named) == 0 && held.st_dev == named.st_dev &&
                      held.st_ino == named.st_ino;
    close(current);
    return same;
}

void RemoveObjects(const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        RemoveOwnObject(NamedObjectName(names[i]));
}

} // namespace

bool ProcessMembership::LockGuard()
{
    const std::string name = NamedObjectName(kGuardName);
    for (;;) {
        bool created = false;
        const int fd = OpenOwnObject(name, created);
        if (fd < 0)
            return false;
        if (!SetLock(fd, F_WRLCK, kAttachByte, true)) {
            RecordObjectFailure(name, LastSystemError());
            close(fd);
            return false;
        }
        if (SameObject(fd, name)) {
            guard = fd;
            return true;
        }
        close(fd);
    }
}

bool ProcessMembership::BeginAttach(const char* const* objectNames, int objectCount)
{
    if (guard >= 0)
        return false;
    if (!LockGuard())
        return false;
    names = objectNames;
    nameCount = objectCount;
    if (SetLock(guard, F_WRLCK, kMemberByte, false))
        RemoveObjects(names, nameCount);
    // Turning an exclusive hold into a shared one never waits; without one this
    // waits only for a process inside its own attach or detach.
    if (!SetLock(guard, F_RDLCK, kMemberByte, true)) {
        RecordObjectFailure(NamedObjectName(kGuardName), LastSystemError());
        close(guard);
        guard = -1;
        return false;
    }
    memberPid = getpid();
    return true;
}

void ProcessMembership::EndAttach()
{
    if (guard >= 0)
        SetLock(guard, F_UNLCK, kAttachByte, false);
}

void ProcessMembership::Leave()
{
    if (guard < 0)
        return;
    // A forked child shares the parent's open file description and with it the
    // parent's membership: it must neither count as the last user nor drop it.
    if (getpid() == memberPid && SetLock(guard, F_WRLCK, kAttachByte, true) &&
        SetLock(guard, F_WRLCK, kMemberByte, false)) {
        RemoveObjects(names, nameCount);
        shm_unlink(NamedObjectName(kGuardName).c_str());
    }
    close(guard);
    guard = -1;
}

} // namespace orvex
