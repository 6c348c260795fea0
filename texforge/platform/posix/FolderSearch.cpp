#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

struct FolderSearch::State {
    std::vector<FolderEntry> entries;
    size_t next = 0;
};

namespace {

std::string Lowered(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// Case-insensitive order first, then bytewise, so the order never depends on
// the file system.
bool ComesBefore(const FolderEntry& a, const FolderEntry& b)
{
    const std::string lowerA = Lowered(a.name), lowerB = Lowered(b.name);
    return lowerA != lowerB ? lowerA < lowerB : a.name < b.name;
}

void ReadFolder(const std::string& pattern, std::vector<FolderEntry>& entries)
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
    std::sort(entries.begin(), entries.end(), ComesBefore);
}

} // namespace

FolderSearch::FolderSearch() = default;
FolderSearch::~FolderSearch() = default;

bool FolderSearch::First(const std::string& pattern, FolderEntry& entry)
{
    try {
        state.reset(new State);
        ReadFolder(pattern, state->entries);
    } catch (...) { // out of memory: treat the folder as unreadable
        state.reset();
        return false;
    }
    return Next(entry);
}

bool FolderSearch::Next(FolderEntry& entry)
{
    if (!state || state->next >= state->entries.size())
        return false;
    entry = state->entries[state->next++];
    return true;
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
