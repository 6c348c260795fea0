#include "platform/Platform.h"

#include <windows.h>

uint64_t PhysicalMemoryBytes()
{
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? static_cast<uint64_t>(status.ullTotalPhys) : 0;
}

// The C runtime allocates from the process heap, one heap for every thread,
// which serves a block of more than about 512 KB (1 MB in a 64-bit process)
// from virtual memory of its own and releases that memory when the block is
// freed: large planes go back to the system by themselves.
void BoundAllocatorMemory(int) {}
