#include "base/Failure.h"
#include "platform/NewFiles.h"
#include "base/Paths.h"
#include "platform/Platform.h"
#include "platform/TemporaryFileList.h"

namespace {

constexpr int kAttempts = 100;
constexpr size_t kLongestFileName = 255; // the longest name one folder entry takes
constexpr size_t kRandomLength = 12;

// destination.<12 random letters and digits>.tmp: 60 bits nobody can guess.
// When the destination's own name leaves no room for that, the name is the
// random part alone, in the same folder.
bool RandomNameBeside(const std::string& destination, std::string& name)
{
    static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyz012345";
    static const char kSuffix[] = ".tmp";
    unsigned char random[kRandomLength];
    if (!FillWithRandomBytes(random, sizeof random))
        return false;
    const size_t nameLength = destination.size() - FileNamePart(destination);
    if (nameLength + 1 + kRandomLength + sizeof kSuffix - 1 <= kLongestFileName)
        name = destination + '.';
    else
        name = destination.substr(0, FileNamePart(destination));
    for (const unsigned char byte : random)
        name += kSymbols[byte % 32];
    name += kSuffix;
    return true;
}

} // namespace

bool CreateTemporaryBeside(const std::string& destination, TemporaryFile& temporary, int permissionBits)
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
        std::FILE* file = CreateNewFile(name, permissionBits, exists);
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
