// The system services the message library stands on: a named shared area, a
// named cross-process lock per queue, and the bookkeeping of which processes
// use them. posix/ and win32/ implement this header; nothing else in the
// library includes a system header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvex {

// The queue state an update is about to store. It lives beside the lock so
// that the next holder can finish an update whose process died half-way.
struct QueueJournal {
    int32_t pending; // 1 from just before count/first are stored until both are
    int32_t count;
    int32_t first;
};

enum class LockResult {
    Failed, // not locked: the caller must not touch what the lock guards
    Acquired,
    Recovered, // locked, but the previous holder died while holding it
};

// The full system name of one of the library's named objects. The environment
// variable ORVEXMESSAGE_NAME_PREFIX, when set, is put before the base name so
// that a test run or a second installation stays apart from the real one. On
// POSIX the name is a path in a folder that only this user can write, and it
// also carries the effective user id.
std::string NamedObjectName(const char* baseName);

// Why a named object could not be created, opened or used: "<full name>:
// <reason>". The first failure since ClearObjectFailure() is kept, since the
// ones after it follow from it. Only the attach of the library records.
void ClearObjectFailure();
void RecordObjectFailure(const std::string& name, const std::string& reason);
const std::string& ObjectFailure();
// The system's text for the error of the call that just failed on this thread
// (errno on POSIX, GetLastError on Windows).
std::string LastSystemError();

// Lets other threads and processes run before this one goes on: what a
// thread that found nothing to do calls before it tries again.
void GiveWay();

// A named lock with infinite waits, created or opened by name.
class NamedLock {
public:
    constexpr NamedLock() = default;
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;
    ~NamedLock() { Close(); }

    bool Open(const char* baseName);
    void Close();
    bool IsOpen() const;
    LockResult Lock();
    void Unlock();
    // Valid while open; written only by the holder of the lock. Its `pending`
    // flag is also read without the lock, through atomic accesses.
    QueueJournal& Journal();

    // Sleeping until messages arrive in the queue this lock guards, without
    // holding the lock. A reader calls BeginWait, then looks at the queue, and
    // when it found nothing calls Sleep with what BeginWait returned; after
    // the sleep it calls EndWait and looks again. Sleep ends at the latest
    // after `timeoutMs` (never, when negative), and early when a writer calls
    // Announce after putting messages in. Only valid while open.
    uint32_t BeginWait();
    void Sleep(uint32_t ticket, int timeoutMs);
    void EndWait();
    void Announce();

private:
#if defined(_WIN32)
    void* semaphore = nullptr;
    void* arrival = nullptr;     // auto-reset event, set after every put
    QueueJournal localJournal{}; // no holder's death is ever reported here
#else
    struct RobustLock* shared = nullptr;
#endif
};

// This process's view of the named shared area.
class NamedArea {
public:
    constexpr NamedArea() = default;
    NamedArea(const NamedArea&) = delete;
    NamedArea& operator=(const NamedArea&) = delete;
    ~NamedArea() { Close(); }

    // Maps `size` bytes; `created` tells whether this call brought the area
    // into being (its bytes are then zero).
    void* Open(const char* baseName, std::size_t size, bool& created);
    void Close();

private:
    void* view = nullptr;
    std::size_t viewSize = 0;
#if defined(_WIN32)
    void* mapping = nullptr;
#endif
};

// Which processes use the named objects. Attach and detach of processes are
// serialised, and the first process to attach after every user has gone finds
// the leftovers of the previous run removed, so it starts from an empty area.
class ProcessMembership {
public:
    constexpr ProcessMembership() = default;
    ProcessMembership(const ProcessMembership&) = delete;
    ProcessMembership& operator=(const ProcessMembership&) = delete;
    ~ProcessMembership() { Leave(); }

    // Between BeginAttach and EndAttach this process creates or opens the named
    // objects; BeginAttach fails only when the bookkeeping itself is unusable.
    bool BeginAttach(const char* const* objectNames, int objectCount);
    void EndAttach();
    // Called after this process closed its named objects: the last user removes
    // them, so that the area goes away with its last process.
    void Leave();

private:
#if !defined(_WIN32)
    bool LockGuard();
    int guard = -1;
    const char* const* names = nullptr;
    int nameCount = 0;
#endif
};

} // namespace orvex
