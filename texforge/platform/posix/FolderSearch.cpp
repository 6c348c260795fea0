#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Wildcard.h"

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

void ListMatchingEntries(const std::string& pattern, std::vector<FolderEntry>& entries)
{
    const size_t namePart = FileNamePart(pattern);
    const std::string folder = namePart == 0 ? std::string(".") : pattern.substr(0, namePart);
    const std::string namePattern = pattern.substr(namePart);

    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return;
    while (const dirent* found = readdir(dir.get())) {
        const std::string name = found->d_name;
        if (name == "." || name == ".." || !MatchesWildcard(namePattern, name))
            continue;
        struct stat status;
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        FolderEntry item;
        item.name = name;
        // stat follows links, so a link to a folder counts as a folder.
        item.isDirectory = stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        entries.push_back(item);
    }
}

bool IdentifyFolder(const std::string& path, FolderIdentity& identity)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    identity.volume = static_cast<uint64_t>(status.st_dev);
    identity.node = static_cast<uint64_t>(status.st_ino);
    return true;
}
