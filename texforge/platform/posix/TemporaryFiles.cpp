#include "base/Failure.h"
#include "platform/NewFiles.h"
#include "platform/Platform.h"
#include "platform/TemporaryFileList.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

void UnlinkFile(const char* path)
{
    unlink(path);
}

void PauseBriefly()
{
    const timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, nullptr);
}

// SIGPIPE among them: a run whose output goes to a reader that stops early
// (texforge folder | head) is ended by its next write.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE};

// Only async-signal-safe calls: no new file is started, those being created
// on other threads are waited for, the list is read without locks and each
// listed file is unlinked. Then the signal is raised again with its default
// action (the handler was reset on entry), so that the program ends exactly
// as it would have without the handler.
void OnCleanupSignal(int signalNumber)
{
    StopCreatingTemporaryFiles(PauseBriefly);
    RemoveListedTemporaryFiles(UnlinkFile);
    raise(signalNumber);
}

} // namespace

bool FillWithRandomBytes(unsigned char* bytes, size_t count)
{
    if (getentropy(bytes, count) == 0)
        return true;
    RecordSystemFailure(errno, "cannot create a file beside the destination: %s", std::strerror(errno));
    return false;
}

std::FILE* CreateNewFile(const std::string& name, int permissionBits, bool& exists)
{
    const mode_t mode = permissionBits < 0 ? 0666 : static_cast<mode_t>(permissionBits) & 0777;
    // O_EXCL refuses any existing name, links included, and O_NOFOLLOW says so
    // twice; the umask then takes its bits off, as for any new file.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        exists = error == EEXIST;
        if (!exists)
            RecordSystemFailure(error, "cannot create a file beside the destination: %s", std::strerror(error));
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        RecordSystemFailure(errno, "cannot create a file beside the destination: %s", std::strerror(errno));
        close(fd);
        unlink(name.c_str());
    }
    return file;
}

void RemoveTemporaryFilesOnSignals()
{
    for (const int signalNumber : kCleanupSignals) {
        struct sigaction previous;
        // A signal the program was started to ignore (nohup, a background job)
        // stays ignored.
        if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnCleanupSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signalNumber, &action, nullptr);
    }
}
