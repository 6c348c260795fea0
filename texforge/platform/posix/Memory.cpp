/*
 * Reports physical memory as pages times page size, or 0 when unknown, and caps the number of
 * glibc malloc arenas.
 */
#include "platform/Platform.h"

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first, since a 32-bit long would overflow from 4 GB.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void LimitAllocatorPools(int pools)
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, pools < 1 ? 1 : pools);
#else
    (void)pools;
#endif
}
