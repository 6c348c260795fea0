#include "platform/Platform.h"

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
// Blocks from this size up (a colour plane of 256 x 256 texels) are mapped
// for themselves and unmapped when freed. Setting the size also keeps the C
// library from raising it after each large free, which is what otherwise lets
// freed planes stay in the pools.
constexpr int kLargeBlockBytes = 256 * 1024;
#endif

} // namespace

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first, since a 32-bit long would overflow from 4 GB.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void BoundAllocatorMemory(int pools)
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, pools < 1 ? 1 : pools);
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#else
    (void)pools;
#endif
}
