/*
 * Lists one folder's matching entries in a fixed order. Start fills and sorts a fresh State, Next
 * walks through it, and Missing and Identity answer from the same listing. A search can start from
 * a parent's listing, so the parent must stay alive and unchanged during that call.
 */
#include "base/Failure.h"
#include "platform/FolderListing.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cctype>

struct FolderSearch::State {
    FolderListing listing;
    size_t next = 0;
    // Replacing or dropping the State thus also releases what its listing holds open.
    ~State() { CloseListing(listing); }
};

namespace {

std::string Lowered(const std::string& text)
{
    std::string lowered = text;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// Case-insensitive order first, then bytewise, so the order never depends on
// the file system.
bool ComesBefore(const FolderEntry& a, const FolderEntry& b)
{
    // "b", "a", "A" sort as "A", "a", "b": the bytewise comparison only settles names equal when
    // lowered.
    const std::string lowerA = Lowered(a.name), lowerB = Lowered(b.name);
    return lowerA != lowerB ? lowerA < lowerB : a.name < b.name;
}

} // namespace

FolderSearch::FolderSearch() = default;
FolderSearch::~FolderSearch() = default;

bool FolderSearch::Start(const std::string& pattern, const FolderSearch* parent, const std::string& nameInParent)
{
    try {
        state.reset(new State);
        const FolderListing* parentListing = parent && parent->state ? &parent->state->listing : nullptr;
        // The state is kept on this failure, so Missing can still tell an absent folder from an
        // unreadable one.
        if (!ListMatchingEntries(pattern, parentListing, nameInParent, state->listing))
            return false;
        std::sort(state->listing.entries.begin(), state->listing.entries.end(), ComesBefore);
    } catch (...) { // out of memory: the folder cannot be read
        RecordFailure("cannot read the folder: out of memory");
        state.reset();
        return false;
    }
    return true;
}

bool FolderSearch::Missing() const
{
    return state && state->listing.missing;
}

bool FolderSearch::Identity(FileIdentity& identity) const
{
    // Leaves the caller's identity untouched when there is none to give.
    if (!state || !state->listing.identified)
        return false;
    identity = state->listing.identity;
    return true;
}

bool FolderSearch::Next(FolderEntry& entry)
{
    if (!state || state->next >= state->listing.entries.size())
        return false;
    entry = state->listing.entries[state->next++];
    return true;
}
