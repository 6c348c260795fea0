#include "base/Failure.h"
#include "platform/FolderListing.h"
#include "base/Paths.h"
#include "platform/Platform.h"
#include "base/Wildcard.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the folder itself: by its name inside the parent's open folder when
// there is one, so that no path longer than the system takes is ever needed.
int OpenFolder(const std::string& folder, const FolderListing* parent, const std::string& nameInParent)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (parent && parent->descriptor >= 0 && !nameInParent.empty())
        return openat(parent->descriptor, nameInParent.c_str(), flags);
    return open(folder.c_str(), flags);
}

} // namespace

bool ListMatchingEntries(const std::string& pattern, const FolderListing* parent, const std::string& nameInParent,
                         FolderListing& listing)
{
    const size_t namePart = FileNamePart(pattern);
    const std::string folder = namePart == 0 ? std::string(".") : pattern.substr(0, namePart);
    const std::string namePattern = pattern.substr(namePart);

    listing.descriptor = OpenFolder(folder, parent, nameInParent);
    if (listing.descriptor < 0) {
        listing.missing = errno == ENOENT || errno == ENOTDIR;
        RecordSystemFailure(errno, "cannot open: %s", std::strerror(errno));
        return false;
    }
    struct stat status;
    if (fstat(listing.descriptor, &status) == 0) {
        listing.identity.volume = static_cast<uint64_t>(status.st_dev);
        listing.identity.node = static_cast<uint64_t>(status.st_ino);
        listing.identified = true;
    }
    // The listing reads through a descriptor of its own; the folder's stays
    // open for the subfolders.
    const int listed = dup(listing.descriptor);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(listed >= 0 ? fdopendir(listed) : nullptr, closedir);
    if (!dir) {
        RecordSystemFailure(errno, "cannot read: %s", std::strerror(errno));
        if (listed >= 0)
            close(listed);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* found = readdir(dir.get());
        if (!found)
            break;
        const std::string name = found->d_name;
        if (name == "." || name == ".." || !MatchesWildcard(namePattern, name))
            continue;
        FolderEntry item;
        item.name = name;
        // Links are followed, so a link to a folder counts as a folder.
        item.isDirectory = fstatat(listing.descriptor, name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
        listing.entries.push_back(item);
    }
    if (errno != 0) {
        RecordSystemFailure(errno, "cannot read: %s", std::strerror(errno));
        return false;
    }
    return true;
}

void CloseListing(FolderListing& listing)
{
    if (listing.descriptor >= 0)
        close(listing.descriptor);
    listing.descriptor = -1;
}
