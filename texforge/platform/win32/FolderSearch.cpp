#include "base/Failure.h"
#include "platform/FolderListing.h"
#include "base/Paths.h"
#include "platform/Platform.h"

#include <memory>
#include <windows.h>

namespace {

struct FindCloser {
    void operator()(HANDLE handle) const { FindClose(handle); }
};

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// Reads the identity of the folder path names.
bool IdentifyFolder(const std::string& path, FileIdentity& identity)
{
    // "x:" and a trailing backslash name a folder only in a search pattern;
    // "\." makes them a path that opens as that folder.
    std::string folder = path;
    if (!folder.empty() && (folder.back() == kPathSeparator || folder.back() == ':'))
        folder += '.';
    // Only FILE_FLAG_BACKUP_SEMANTICS opens a folder; no access right is needed
    // to read its identity. Links are followed, as the scan follows them.
    const HANDLE opened = CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    const std::unique_ptr<void, HandleCloser> handle(opened);
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    identity.volume = information.dwVolumeSerialNumber;
    identity.node = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return true;
}

} // namespace

// Windows matches the pattern itself, so wildcards behave exactly as users of
// the system's own tools expect. A link or junction to a folder carries the
// directory attribute and is entered like the folder it leads to; the scan's
// folder identities stop a loop. Paths are whole here: the system's own long
// path limit applies.
bool ListMatchingEntries(const std::string& pattern, const FolderListing*, const std::string&, FolderListing& listing)
{
    const size_t namePart = FileNamePart(pattern);
    const std::string folder = namePart == 0 ? std::string(".") : pattern.substr(0, namePart);
    listing.identified = IdentifyFolder(folder, listing.identity);
    WIN32_FIND_DATAA found;
    const HANDLE first = FindFirstFileA(pattern.c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES)
            return true; // the folder is there, nothing in it matches
        listing.missing = error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
        RecordSystemFailure(static_cast<int>(error), "cannot open (Windows error %lu)",
                            static_cast<unsigned long>(error));
        return false;
    }
    const std::unique_ptr<void, FindCloser> search(first);
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        FolderEntry item;
        item.name = name;
        item.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        listing.entries.push_back(item);
    } while (FindNextFileA(search.get(), &found));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        RecordSystemFailure(static_cast<int>(error), "cannot read (Windows error %lu)",
                            static_cast<unsigned long>(error));
        return false;
    }
    return true;
}

void CloseListing(FolderListing&) {}
