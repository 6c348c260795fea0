// A process's accessor of one queue in the shared area.
#pragma once

#include "NamedObjects.h"
#include "SharedLayout.h"

#include <cstdint>

namespace orvex {

class SharedQueue {
public:
    constexpr SharedQueue() = default;
    SharedQueue(const SharedQueue&) = delete;
    SharedQueue& operator=(const SharedQueue&) = delete;
    virtual ~SharedQueue() = default;

    // Takes the block only when its lock could be created or opened: a queue
    // never touches its block without holding the lock.
    bool Attach(QueueBlock* queueBlock, const char* semaphoreName);
    void Detach();

    // True when the block is now held; every other operation does nothing and
    // reports 0 while the queue is unattached.
    bool Lock();
    void Unlock();

    void Clear();
    int32_t Count();
    int32_t Put(const SOrxMessage& message);
    // Puts the list's messages, oldest first, under one hold of the lock until
    // the queue is full; returns how many were put.
    int32_t PutList(const SFrontItemTag* item);
    // PutList without waking the readers asleep on the queue: what a writer
    // killed between its put and its wake-up call leaves behind. PutList is
    // this and the wake-up; the tests use it alone.
    int32_t PutListUnannounced(const SFrontItemTag* item);
    int32_t Take(SOrxMessage& message);
    // Takes the oldest message, sleeping until one arrives when the queue is
    // empty: 1 with the message, 0 when none came within `timeoutMs`
    // milliseconds (a negative time-out waits as long as it takes). A sleeper
    // looks at the queue again at least every 100 ms, woken or not. Returns 0
    // at once while the queue is unattached.
    int32_t Wait(SOrxMessage& message, int timeoutMs);
    void SetAppState(int32_t value);
    int32_t GetAppState();

    QueueBlock* block = nullptr;
    NamedLock semaphore;

private:
    struct State {
        int32_t count;
        int32_t first;
    };
    State Current() const;
    void Store(State state);
    bool LooksLike(int32_t count);
};

} // namespace orvex
