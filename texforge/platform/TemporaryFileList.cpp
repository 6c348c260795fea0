#include "platform/TemporaryFileList.h"

#include "platform/Platform.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// One slot per file open for writing at the same time: far more than there
// are conversion threads.
constexpr int kSlotCount = 256;
constexpr size_t kPathCapacity = 4096; // the longest path a slot holds, with its terminator

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<char>::is_always_lock_free &&
                  std::atomic<uint32_t>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

struct Slot {
    std::atomic<bool> taken;
    std::atomic<uint32_t> version; // odd while path is being changed
    std::atomic<char> path[kPathCapacity];
};

// Zero-initialised as a static: every slot free, every path empty.
Slot slots[kSlotCount];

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

} // namespace

int ListTemporaryFile(const char* path)
{
    size_t length = 0;
    while (path[length] != '\0') {
        if (++length == kPathCapacity)
            return -1;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        bool expected = false;
        if (slots[i].taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            StorePath(slots[i], path, length);
            return i;
        }
    }
    return -1;
}

void UnlistTemporaryFile(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    StorePath(slots[slot], "", 0);
    slots[slot].taken.store(false, std::memory_order_release);
}

void RemoveListedTemporaryFiles(void (*removeFile)(const char* path))
{
    for (const Slot& slot : slots) {
        char path[kPathCapacity];
        if (CopyPath(slot, path))
            removeFile(path);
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
