// rand_s, the C runtime's interface to the system's cryptographic generator,
// is declared only on request.
#define _CRT_RAND_S

#include "base/Failure.h"
#include "platform/NewFiles.h"
#include "platform/Platform.h"
#include "platform/TemporaryFileList.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

void DeleteListedFile(const char* path)
{
    // The file is still open, with delete sharing: it is marked for deletion
    // and goes when the process ends and its handle closes.
    DeleteFileA(path);
}

void PauseBriefly()
{
    Sleep(1);
}

// Runs on a thread of its own that the console starts. Returning FALSE passes
// the event on to the default handler, which ends the process as it would
// have ended without this one.
BOOL WINAPI OnConsoleEvent(DWORD)
{
    StopCreatingTemporaryFiles(PauseBriefly);
    RemoveListedTemporaryFiles(DeleteListedFile);
    return FALSE;
}

} // namespace

bool FillWithRandomBytes(unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        unsigned int random = 0;
        if (rand_s(&random) != 0) {
            RecordFailure("cannot create a file beside the destination: no random name");
            return false;
        }
        bytes[i] = static_cast<unsigned char>(random);
    }
    return true;
}

// Files get the folder's access rights on Windows; there are no bits to limit.
std::FILE* CreateNewFile(const std::string& name, int, bool& exists)
{
    // CREATE_NEW fails on any existing name, links included. Delete sharing
    // lets the console event handler remove the file while it is open.
    const HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        if (!exists)
            RecordSystemFailure(static_cast<int>(error),
                                "cannot create a file beside the destination (Windows error %lu)",
                                static_cast<unsigned long>(error));
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (!file) {
        RecordFailure("cannot create a file beside the destination");
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(handle);
        DeleteFileA(name.c_str());
    }
    return file;
}

void RemoveTemporaryFilesOnSignals()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
