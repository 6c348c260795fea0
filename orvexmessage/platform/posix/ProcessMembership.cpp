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
// A child forked after the attach keeps the library and the parent's open of
// the guard, and with it the hold on byte 1: it is a member like any process
// that attached, until it ends or unloads the library (or runs another
// program: the open does not survive exec).
// Whoever waited for byte 0 on a guard removed meanwhile notices that the name
// now leads elsewhere and starts over. Only this user's own objects are ever
// locked or removed: they live in a folder of this user's, and an object of
// another user found under one of their names is refused before anything
// waits on it.
#include "NamedObjects.h"
#include "SharedMemory.h"

#include <cerrno>
#include <fcntl.h>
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

void RemoveObjects(const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        RemoveOwnObject(names[i]);
}

} // namespace

bool ProcessMembership::LockGuard()
{
    for (;;) {
        bool created = false;
        const int fd = OpenOwnObject(kGuardName, created);
        if (fd < 0)
            return false;
        if (!SetLock(fd, F_WRLCK, kAttachByte, true)) {
            const std::string error = LastSystemError();
            RecordObjectFailure(NamedObjectName(kGuardName), error);
            close(fd);
            return false;
        }
        if (IsNamedObject(fd, kGuardName)) {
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
    if (!LockGuard()) {
        CloseObjectFolder();
        return false;
    }
    names = objectNames;
    nameCount = objectCount;
    if (SetLock(guard, F_WRLCK, kMemberByte, false))
        RemoveObjects(names, nameCount);
    // Turning an exclusive hold into a shared one never waits; without one this
    // waits only for a process inside its own attach or detach.
    if (!SetLock(guard, F_RDLCK, kMemberByte, true)) {
        const std::string error = LastSystemError();
        RecordObjectFailure(NamedObjectName(kGuardName), error);
        close(guard);
        guard = -1;
        CloseObjectFolder();
        return false;
    }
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
    // The membership's open of the guard is shared with every child forked
    // since the attach, and its hold on byte 1 lasts while any of them keeps
    // it. So this process gives its hold up and then asks, through an open of
    // its own, whether anybody still holds the byte.
    const int door = ReopenOwnObject(guard, kGuardName);
    const bool serialised = door >= 0 && SetLock(door, F_WRLCK, kAttachByte, true);
    close(guard);
    guard = -1;
    if (serialised && SetLock(door, F_WRLCK, kMemberByte, false)) {
        RemoveObjects(names, nameCount);
        RemoveOwnObject(kGuardName);
    }
    if (door >= 0)
        close(door);
    CloseObjectFolder();
}

} // namespace orvex
