#include "MessageLibrary.h"

#include <windows.h>

// A process that cannot map the shared area does not get the library at all.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        return orvex::TheLibrary().Load() ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH)
        orvex::TheLibrary().Unload();
    return TRUE;
}
