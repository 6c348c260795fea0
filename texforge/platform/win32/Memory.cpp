#include "platform/Platform.h"

#include <windows.h>

uint64_t PhysicalMemoryBytes()
{
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? static_cast<uint64_t>(status.ullTotalPhys) : 0;
}

// The process heap is one heap for every thread.
void LimitAllocatorPools(int) {}
