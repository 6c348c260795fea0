// Each queue lock is a process-shared robust mutex in a small named object of
// its own. A semaphore would stay taken forever when its holder is killed; the
// robust mutex passes to the next locker with the owner-died notice instead,
// and the journal beside it lets that locker finish the dead holder's update.
#include "NamedObjects.h"
#include "SharedMemory.h"

#include <cerrno>
#include <pthread.h>
#include <sys/mman.h>

namespace orvex {

struct RobustLock {
    pthread_mutex_t mutex;
    QueueJournal journal;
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

} // namespace

bool NamedLock::Open(const char* baseName)
{
    Close();
    const std::string name = NamedObjectName(baseName);
    bool created = false;
    void* view = MapSharedObject(name, sizeof(RobustLock), created);
    if (view == nullptr)
        return false;
    // Creation and first use are serialised by the attach of processes, so no
    // other process can lock the mutex before it is initialised here.
    auto* lock = static_cast<RobustLock*>(view);
    if (created && !InitialiseMutex(lock->mutex)) {
        RecordObjectFailure(name, "cannot make a process-shared robust mutex in it");
        munmap(view, sizeof(RobustLock));
        shm_unlink(name.c_str());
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
    const int result = pthread_mutex_lock(&shared->mutex);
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

} // namespace orvex
