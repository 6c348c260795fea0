#include "MessageLibrary.h"

#include <windows.h>

// A process that cannot map the shared area does not get the library at all.
// One that mapped it but cannot open a lock keeps the library unattached and
// can ask GetMessageAreaState why.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        orvex::MessageLibrary& library = orvex::TheLibrary();
        return library.Load() || !library.AreaMissing() ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH)
        orvex::TheLibrary().Unload();
    return TRUE;
}
