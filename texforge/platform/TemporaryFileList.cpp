#include "platform/TemporaryFileList.h"

#include "platform/Platform.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

namespace {

constexpr int kSlotsPerChunk = 32;
constexpr size_t kPathCapacity = 4096; // the longest path a slot holds, with its terminator
// How often the handler looks for creations still under way before it goes on
// without them; with a pause of about a millisecond, a few seconds.
constexpr int kCreationWaits = 3000;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<char>::is_always_lock_free &&
                  std::atomic<uint32_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<void*>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

struct Slot {
    std::atomic<bool> taken;
    std::atomic<uint32_t> version; // odd while path is being changed
    std::atomic<char> path[kPathCapacity];
};

struct Chunk {
    Slot slots[kSlotsPerChunk];
    std::atomic<Chunk*> next;
};

// Zero-initialised as a static: every slot free, every path empty. Chunks
// linked after it stay for the rest of the process, since a handler may be
// reading any of them at any time.
Chunk firstChunk;

std::atomic<bool> ending{false};  // a handler has started: no new files
std::atomic<int> creating{0};     // creations under way on any thread
// Whether this thread is between BeginCreatingListed and EndCreatingListed.
// The signal handler runs on whichever thread the signal interrupts and can
// be handed nothing, so only a flag of the thread itself tells it that the
// creation it would wait for is its own, which can never finish.
thread_local bool creatingHere = false;

// Rewrites a claimed slot's path under its version count.
void StorePath(Slot& slot, const char* path, size_t length)
{
    const uint32_t version = slot.version.load(std::memory_order_relaxed);
    slot.version.store(version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t i = 0; i < length; ++i)
        slot.path[i].store(path[i], std::memory_order_relaxed);
    slot.path[length].store('\0', std::memory_order_relaxed);
    slot.version.store(version + 2, std::memory_order_release);
}

// Copies a slot's path into copy; false when it is empty or was being changed.
bool CopyPath(const Slot& slot, char (&copy)[kPathCapacity])
{
    const uint32_t before = slot.version.load(std::memory_order_acquire);
    if (before % 2 != 0)
        return false;
    for (size_t i = 0; i < kPathCapacity; ++i) {
        copy[i] = slot.path[i].load(std::memory_order_relaxed);
        if (copy[i] == '\0')
            break;
    }
    copy[kPathCapacity - 1] = '\0';
    std::atomic_thread_fence(std::memory_order_acquire);
    return copy[0] != '\0' && slot.version.load(std::memory_order_relaxed) == before;
}

// Claims a free slot of chunk; its index there, or -1 when all are taken.
int ClaimIn(Chunk& chunk)
{
    for (int i = 0; i < kSlotsPerChunk; ++i) {
        bool expected = false;
        if (chunk.slots[i].taken.compare_exchange_strong(expected, true, std::memory_order_acquire))
            return i;
    }
    return -1;
}

Slot* SlotOf(int handle)
{
    if (handle < 0)
        return nullptr;
    Chunk* chunk = &firstChunk;
    for (int i = handle / kSlotsPerChunk; chunk && i > 0; --i)
        chunk = chunk->next.load(std::memory_order_acquire);
    return chunk ? &chunk->slots[handle % kSlotsPerChunk] : nullptr;
}

} // namespace

int ListTemporaryFile(const char* path)
{
    size_t length = 0;
    while (path[length] != '\0') {
        if (++length == kPathCapacity)
            return -1;
    }
    int firstOfChunk = 0;
    Chunk* chunk = &firstChunk;
    for (;;) {
        const int claimed = ClaimIn(*chunk);
        if (claimed >= 0) {
            StorePath(chunk->slots[claimed], path, length);
            return firstOfChunk + claimed;
        }
        Chunk* next = chunk->next.load(std::memory_order_acquire);
        if (!next) {
            // Value-initialised: every slot free, as in the first chunk.
            Chunk* added = new (std::nothrow) Chunk();
            if (!added)
                return -1;
            // Another thread may have linked a chunk meanwhile: then that one
            // is tried, and this one is given back.
            if (chunk->next.compare_exchange_strong(next, added, std::memory_order_acq_rel))
                next = added;
            else
                delete added;
        }
        chunk = next;
        firstOfChunk += kSlotsPerChunk;
    }
}

void UnlistTemporaryFile(int handle)
{
    Slot* const slot = SlotOf(handle);
    if (!slot)
        return;
    StorePath(*slot, "", 0);
    slot->taken.store(false, std::memory_order_release);
}

bool BeginCreatingListed()
{
    // The count goes up before the flag is read: a handler that sets the flag
    // after this read finds the count raised and waits for this creation.
    creating.fetch_add(1, std::memory_order_seq_cst);
    if (ending.load(std::memory_order_seq_cst)) {
        creating.fetch_sub(1, std::memory_order_seq_cst);
        return false;
    }
    creatingHere = true;
    return true;
}

void EndCreatingListed()
{
    creatingHere = false;
    creating.fetch_sub(1, std::memory_order_seq_cst);
}

void StopCreatingTemporaryFiles(void (*pause)())
{
    ending.store(true, std::memory_order_seq_cst);
    // A creation interrupted on this very thread cannot finish while the
    // handler runs; its name is listed, which is enough.
    const int ownCreation = creatingHere ? 1 : 0;
    for (int wait = 0; wait < kCreationWaits && creating.load(std::memory_order_seq_cst) > ownCreation; ++wait)
        pause();
}

void RemoveListedTemporaryFiles(void (*removeFile)(const char* path))
{
    for (const Chunk* chunk = &firstChunk; chunk; chunk = chunk->next.load(std::memory_order_acquire)) {
        for (const Slot& slot : chunk->slots) {
            char path[kPathCapacity];
            if (CopyPath(slot, path))
                removeFile(path);
        }
    }
}

// The two ends of a temporary file's life are the same on every system.

void ForgetTemporary(TemporaryFile& temporary)
{
    UnlistTemporaryFile(temporary.listing);
    temporary.listing = -1;
    temporary.path.clear();
}

void RemoveTemporary(TemporaryFile& temporary)
{
    if (!temporary.path.empty())
        std::remove(temporary.path.c_str());
    ForgetTemporary(temporary);
}
