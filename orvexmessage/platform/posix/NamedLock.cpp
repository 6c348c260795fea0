// Each queue lock is a process-shared robust mutex in a small named object of
// its own. A semaphore would stay taken forever when its holder is killed; the
// robust mutex passes to the next locker with the owner-died notice instead,
// and the journal beside it lets that locker finish the dead holder's update.
//
// The same object carries the futex word that readers waiting for a message
// sleep on: writers bump it after every put and wake the sleepers, if any.
#include "NamedObjects.h"
#include "SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvex {

struct RobustLock {
    pthread_mutex_t mutex;
    QueueJournal journal;
    uint32_t arrivals; // bumped after every put: the futex word of the sleepers
    int32_t sleepers;  // readers between BeginWait and EndWait
};

namespace {

bool InitialiseMutex(pthread_mutex_t& mutex)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
    const bool ready = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                       pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                       pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return ready;
}

// Waits a little on the processor, without giving it up.
inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}

// The futex call. A 32-bit program built with a 64-bit time_t passes its
// time-out through the call made for that layout.
long Futex(uint32_t* word, int operation, uint32_t value, const timespec* timeout)
{
#if defined(SYS_futex_time64)
    if (sizeof(timeout->tv_sec) > sizeof(long))
        return syscall(SYS_futex_time64, word, operation, value, timeout, nullptr, 0);
#endif
    return syscall(SYS_futex, word, operation, value, timeout, nullptr, 0);
}

} // namespace

bool NamedLock::Open(const char* baseName)
{
    Close();
    bool created = false;
    void* view = MapSharedObject(baseName, sizeof(RobustLock), created);
    if (view == nullptr)
        return false;
    // Creation and first use are serialised by the attach of processes, so no
    // other process can lock the mutex before it is initialised here.
    auto* lock = static_cast<RobustLock*>(view);
    if (created && !InitialiseMutex(lock->mutex)) {
        RecordObjectFailure(NamedObjectName(baseName), "cannot make a process-shared robust mutex in it");
        munmap(view, sizeof(RobustLock));
        RemoveOwnObject(baseName);
        return false;
    }
    shared = lock;
    return true;
}

void NamedLock::Close()
{
    if (shared != nullptr)
        munmap(shared, sizeof(RobustLock));
    shared = nullptr;
}

bool NamedLock::IsOpen() const
{
    return shared != nullptr;
}

LockResult NamedLock::Lock()
{
    if (shared == nullptr)
        return LockResult::Failed;
    // A holder keeps the lock for a copy of one message, so a busy lock is
    // tried again a few times, each after a pause twice as long as the last
    // (about 10 microseconds in all), before sleeping in the kernel. The
    // growing pauses leave the holder alone: a peer that retried at once
    // would pull the lock's cache line away on every try, and the holder would
    // have to fetch it back to release the lock. One side then often moves
    // several messages in a row while the other waits, which is where most of
    // the throughput comes from.
    int result = pthread_mutex_trylock(&shared->mutex);
    for (int pauses = 16; result == EBUSY && pauses <= 256; pauses *= 2) {
        for (int i = 0; i < pauses; ++i)
            Pause();
        result = pthread_mutex_trylock(&shared->mutex);
    }
    if (result == EBUSY)
        result = pthread_mutex_lock(&shared->mutex);
    if (result == 0)
        return LockResult::Acquired;
    if (result == EOWNERDEAD) {
        if (pthread_mutex_consistent(&shared->mutex) == 0)
            return LockResult::Recovered;
        pthread_mutex_unlock(&shared->mutex);
    }
    return LockResult::Failed;
}

void NamedLock::Unlock()
{
    if (shared != nullptr)
        pthread_mutex_unlock(&shared->mutex);
}

QueueJournal& NamedLock::Journal()
{
    return shared->journal;
}

// A sleeper counts itself in before it reads the word and looks at the queue;
// a writer bumps the word after its put and only then reads the count. Either
// the writer sees the sleeper and wakes it, or the sleeper's read of the word
// comes after the bump and so after the put: it then finds the message, or
// the futex sees the word changed and does not sleep. A sleeper killed in
// between stays counted; that costs the writers a needless wake call until
// every process has gone and the object is made anew.
uint32_t NamedLock::BeginWait()
{
    __atomic_add_fetch(&shared->sleepers, 1, __ATOMIC_SEQ_CST);
    return __atomic_load_n(&shared->arrivals, __ATOMIC_SEQ_CST);
}

void NamedLock::Sleep(uint32_t ticket, int timeoutMs)
{
    timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000};
    // The futex is shared between processes, so not FUTEX_PRIVATE. A signal,
    // a wake or a changed word all end the sleep: the caller looks again.
    Futex(&shared->arrivals, FUTEX_WAIT, ticket, timeoutMs < 0 ? nullptr : &timeout);
}

void NamedLock::EndWait()
{
    __atomic_sub_fetch(&shared->sleepers, 1, __ATOMIC_SEQ_CST);
}

void NamedLock::Announce()
{
    __atomic_add_fetch(&shared->arrivals, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&shared->sleepers, __ATOMIC_SEQ_CST) > 0)
        Futex(&shared->arrivals, FUTEX_WAKE, INT_MAX, nullptr);
}

void GiveWay()
{
    sched_yield();
}

} // namespace orvex
