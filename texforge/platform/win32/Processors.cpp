#include "platform/Platform.h"

#include <windows.h>

#include <bitset>

int UsableProcessorCount()
{
    // The process's affinity mask names the processors it may run on within
    // its processor group. A process whose threads span several groups has no
    // such mask (both masks come back 0); it may run on every active one.
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) && processMask != 0)
        return static_cast<int>(std::bitset<8 * sizeof processMask>(processMask).count());
    const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return active > 0 ? static_cast<int>(active) : 1;
}
