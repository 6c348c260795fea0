// rand_s, the C runtime's interface to the system's cryptographic generator,
// is declared only on request.
#define _CRT_RAND_S

#include "platform/FailureReason.h"
#include "platform/Platform.h"
#include "platform/TemporaryFileList.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

constexpr int kAttempts = 100;

// destination.<12 random letters and digits>.tmp: 60 bits nobody can guess.
bool RandomNameBeside(const std::string& destination, std::string& name)
{
    static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyz012345";
    name = destination + '.';
    for (int i = 0; i < 12; ++i) {
        unsigned int random = 0;
        if (rand_s(&random) != 0)
            return false;
        name += kSymbols[random % 32];
    }
    name += ".tmp";
    return true;
}

void DeleteListedFile(const char* path)
{
    // The file is still open, with delete sharing: it is marked for deletion
    // and goes when the process ends and its handle closes.
    DeleteFileA(path);
}

// Runs on a thread of its own that the console starts. Returning FALSE passes
// the event on to the default handler, which ends the process as it would
// have ended without this one.
BOOL WINAPI OnConsoleEvent(DWORD)
{
    RemoveListedTemporaryFiles(DeleteListedFile);
    return FALSE;
}

} // namespace

bool CreateTemporaryBeside(const std::string& destination, TemporaryFile& temporary)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name;
        if (!RandomNameBeside(destination, name)) {
            RecordFailure("cannot create a file beside the destination: no random name");
            return false;
        }
        const int listing = ListTemporaryFile(name.c_str());
        // CREATE_NEW fails on any existing name, links included. Delete
        // sharing lets the console event handler remove the file while it is
        // open.
        const HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            UnlistTemporaryFile(listing);
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            RecordFailure("cannot create a file beside the destination (Windows error %lu)",
                          static_cast<unsigned long>(error));
            return false;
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
            UnlistTemporaryFile(listing);
            return false;
        }
        temporary.file = file;
        temporary.path = name;
        temporary.listing = listing;
        return true;
    }
    RecordFailure("cannot create a file beside the destination: every name tried exists");
    return false;
}

void RemoveTemporaryFilesOnSignals()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
