#include "platform/FailureReason.h"
#include "platform/NewFiles.h"
#include "platform/Platform.h"
#include "platform/TemporaryFileList.h"

namespace {

constexpr int kAttempts = 100;

// destination.<12 random letters and digits>.tmp: 60 bits nobody can guess.
bool RandomNameBeside(const std::string& destination, std::string& name)
{
    static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyz012345";
    unsigned char random[12];
    if (!FillWithRandomBytes(random, sizeof random))
        return false;
    name = destination + '.';
    for (const unsigned char byte : random)
        name += kSymbols[byte % 32];
    name += ".tmp";
    return true;
}

} // namespace

bool CreateTemporaryBeside(const std::string& destination, TemporaryFile& temporary)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name;
        if (!RandomNameBeside(destination, name))
            return false;
        // Listed before it exists, so that a signal arriving just after the
        // create still finds it; removing a name not yet created is harmless.
        // A name that cannot be listed is never created.
        const int listing = ListTemporaryFile(name.c_str());
        if (listing < 0) {
            RecordFailure("cannot create a file beside the destination: its name is too long or no memory is left");
            return false;
        }
        if (!BeginCreatingListed()) {
            UnlistTemporaryFile(listing);
            RecordFailure("cannot create a file beside the destination: the program is ending");
            return false;
        }
        bool exists = false;
        std::FILE* file = CreateNewFile(name, exists);
        EndCreatingListed();
        if (!file) {
            UnlistTemporaryFile(listing);
            if (exists)
                continue;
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
