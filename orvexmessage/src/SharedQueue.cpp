#include "SharedQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace orvex {

namespace {

// How often Wait polls, giving the processor away in between, before it
// sleeps until a writer wakes it.
constexpr int kPollsBeforeSleep = 100;

// The longest a sleeping reader goes without looking at its queue. A writer
// killed after its put and before its wake-up call leaves a message that no
// wake-up announces; the reader finds it at its next look.
constexpr int kLongestSleepMs = 100;

// Keeps the compiler from moving stores across the steps of an update: a
// process can be killed between any two instructions, and the next holder of
// the lock must find either the old or the journalled new state.
inline void StoreOrder()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// `count` and the journal's `pending` flag are also read without the lock, so
// they are stored and read atomically. The fields stay plain int32_t: other
// programs map the same bytes.
inline void StoreShared(int32_t& field, int32_t value)
{
    __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}

inline int32_t LoadShared(const int32_t& field)
{
    return __atomic_load_n(&field, __ATOMIC_RELAXED);
}

} // namespace

bool SharedQueue::Attach(QueueBlock* queueBlock, const char* semaphoreName)
{
    if (block != nullptr)
        return true;
    if (!semaphore.Open(semaphoreName))
        return false;
    block = queueBlock;
    return true;
}

void SharedQueue::Detach()
{
    block = nullptr;
    semaphore.Close();
}

bool SharedQueue::Lock()
{
    if (block == nullptr)
        return false;
    const LockResult result = semaphore.Lock();
    if (result == LockResult::Failed)
        return false;
    if (result == LockResult::Recovered) {
        // The previous holder died. Its update either never reached the journal,
        // and the block is as before, or it did, and is finished here.
        QueueJournal& journal = semaphore.Journal();
        if (journal.pending != 0) {
            StoreShared(block->count, journal.count);
            block->first = journal.first;
            StoreOrder();
            StoreShared(journal.pending, 0);
        }
        // A holder that died inside a put never woke the readers asleep on the
        // queue, and the put may now be complete: every one of them looks again.
        semaphore.Announce();
    }
    return true;
}

void SharedQueue::Unlock()
{
    if (block != nullptr)
        semaphore.Unlock();
}

SharedQueue::State SharedQueue::Current() const
{
    const State state{block->count, block->first};
    // The area is writable by every program that opens it by name: a state out
    // of range would send slot copies outside the block, so it counts as empty.
    if (state.count < 0 || state.count > kQueueSlots || state.first < 0 || state.first >= kQueueSlots)
        return State{0, 0};
    return state;
}

void SharedQueue::Store(State state)
{
    QueueJournal& journal = semaphore.Journal();
    journal.count = state.count;
    journal.first = state.first;
    StoreOrder();
    StoreShared(journal.pending, 1);
    StoreOrder();
    StoreShared(block->count, state.count);
    block->first = state.first;
    StoreOrder();
    StoreShared(journal.pending, 0);
}

// Whether a take or a count may answer "empty", or a put "full", without the
// lock: pollers of an empty queue then never contend with its writers, nor
// writers retrying on a full queue with its readers. A stale read only costs
// the caller one more try. An update that a holder which died left half done
// shows as a pending journal; the lock is then taken, and with it the update
// finished.
bool SharedQueue::LooksLike(int32_t count)
{
    return LoadShared(block->count) == count && LoadShared(semaphore.Journal().pending) == 0;
}

void SharedQueue::Clear()
{
    if (!Lock())
        return;
    Store(State{0, 0});
    Unlock();
}

int32_t SharedQueue::Count()
{
    if (block == nullptr || LooksLike(0) || !Lock())
        return 0;
    const int32_t count = Current().count;
    Unlock();
    return count;
}

int32_t SharedQueue::Put(const SOrxMessage& message)
{
    SFrontItemTag item;
    std::memcpy(&item.message, &message, sizeof message);
    item.next = nullptr;
    return PutList(&item);
}

int32_t SharedQueue::PutList(const SFrontItemTag* item)
{
    const int32_t put = PutListUnannounced(item);
    if (put > 0)
        semaphore.Announce();
    return put;
}

int32_t SharedQueue::PutListUnannounced(const SFrontItemTag* item)
{
    if (item == nullptr || block == nullptr || LooksLike(kQueueSlots) || !Lock())
        return 0;
    const State state = Current();
    const int32_t first = state.count == 0 ? 0 : state.first;
    int32_t count = state.count;
    for (; item != nullptr && count < kQueueSlots; item = item->next, ++count) {
        int32_t slot = first + count;
        if (slot >= kQueueSlots)
            slot -= kQueueSlots;
        // The slot is free, so a copy cut short leaves nothing visible.
        std::memcpy(&block->slots[slot], &item->message, sizeof item->message);
    }
    if (count > state.count) {
        StoreOrder();
        Store(State{count, first});
    }
    Unlock();
    return count - state.count;
}

int32_t SharedQueue::Take(SOrxMessage& message)
{
    if (block == nullptr || LooksLike(0) || !Lock())
        return 0;
    const State state = Current();
    int32_t result = 0;
    if (state.count > 0) {
        std::memcpy(&message, &block->slots[state.first], sizeof message);
        StoreOrder();
        int32_t first = state.first + 1;
        if (first == kQueueSlots)
            first = 0;
        Store(state.count == 1 ? State{0, 0} : State{state.count - 1, first});
        result = 1;
    }
    Unlock();
    return result;
}

int32_t SharedQueue::Wait(SOrxMessage& message, int timeoutMs)
{
    if (block == nullptr)
        return 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Messages often come in bursts. A reader that slept as soon as the queue
    // was empty would cost the writer a wake-up call for nearly every message,
    // and itself a trip through the scheduler; polling a while first, giving
    // the processor away between polls, lets the writer fill the queue
    // instead. Only a reader that is asleep or about to sleep is woken.
    for (int poll = 0; poll < kPollsBeforeSleep; ++poll) {
        if (Take(message) == 1)
            return 1;
        if (timeoutMs >= 0 && Clock::now() >= deadline)
            break;
        GiveWay();
    }
    for (bool slept = false;; slept = true) {
        const uint32_t ticket = semaphore.BeginWait();
        const int32_t taken = Take(message);
        int left = -1;
        if (timeoutMs >= 0) {
            // Rounded up, so that the wait never ends before its time.
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            left = static_cast<int>(std::max<std::chrono::milliseconds::rep>(rest.count(), 0));
        }
        if (taken == 1 || left == 0) {
            semaphore.EndWait();
            // A wake-up may reach only one sleeper; the one it reached passes
            // it on when it leaves messages behind for the others.
            if (taken == 1 && slept && !LooksLike(0))
                semaphore.Announce();
            return taken;
        }
        semaphore.Sleep(ticket, left < 0 ? kLongestSleepMs : std::min(left, kLongestSleepMs));
        semaphore.EndWait();
    }
}

void SharedQueue::SetAppState(int32_t value)
{
    if (!Lock())
        return;
    block->appState = value;
    Unlock();
}

int32_t SharedQueue::GetAppState()
{
    if (!Lock())
        return 0;
    const int32_t value = block->appState;
    Unlock();
    return value;
}

} // namespace orvex
