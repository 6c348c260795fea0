#include "platform/FolderListing.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cctype>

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

} // namespace

FolderSearch::FolderSearch() = default;
FolderSearch::~FolderSearch() = default;

bool FolderSearch::First(const std::string& pattern, FolderEntry& entry)
{
    try {
        state.reset(new State);
        ListMatchingEntries(pattern, state->entries);
        std::sort(state->entries.begin(), state->entries.end(), ComesBefore);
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
