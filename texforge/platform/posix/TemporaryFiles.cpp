#include "platform/FailureReason.h"
#include "platform/Platform.h"
#include "platform/TemporaryFileList.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kAttempts = 100;

// destination.<12 random letters and digits>.tmp: 60 bits nobody can guess.
bool RandomNameBeside(const std::string& destination, std::string& name)
{
    static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyz012345";
    unsigned char random[12];
    if (getentropy(random, sizeof random) != 0)
        return false;
    name = destination + '.';
    for (const unsigned char byte : random)
        name += kSymbols[byte % 32];
    name += ".tmp";
    return true;
}

void UnlinkFile(const char* path)
{
    unlink(path);
}

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// Only async-signal-safe calls: the list is read without locks and each
// listed file is unlinked. Then the signal is raised again with its default
// action (the handler was reset on entry), so that the program ends exactly
// as it would have without the handler.
void OnCleanupSignal(int signalNumber)
{
    RemoveListedTemporaryFiles(UnlinkFile);
    raise(signalNumber);
}

} // namespace

bool CreateTemporaryBeside(const std::string& destination, TemporaryFile& temporary)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name;
        if (!RandomNameBeside(destination, name)) {
            RecordFailure("cannot create a file beside the destination: %s", std::strerror(errno));
            return false;
        }
        // Listed before it exists, so that a signal arriving just after the
        // create still finds it; removing a name not yet created is harmless.
        const int listing = ListTemporaryFile(name.c_str());
        // O_EXCL refuses any existing name, links included, and O_NOFOLLOW
        // says so twice; 0666 lets the umask decide the mode, as for any new file.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            UnlistTemporaryFile(listing);
            if (error == EEXIST)
                continue;
            RecordFailure("cannot create a file beside the destination: %s", std::strerror(error));
            return false;
        }
        std::FILE* file = fdopen(fd, "wb");
        if (!file) {
            RecordFailure("cannot create a file beside the destination: %s", std::strerror(errno));
            close(fd);
            unlink(name.c_str());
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
