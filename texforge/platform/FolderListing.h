#pragma once

#include "platform/Platform.h"

#include <string>
#include <vector>

// What the system's listing of one folder gives FolderSearch.
struct FolderListing {
    std::vector<FolderEntry> entries; // without "." and "..", in the system's order
    FileIdentity identity;
    bool identified = false;
    bool missing = false; // the folder does not exist
    int descriptor = -1;  // POSIX: the open folder, through which subfolders are opened
};

// The one piece of FolderSearch that differs by system, implemented in posix/
// and win32/: opens the folder of pattern (through parent's open folder by
// nameInParent when parent is given and has one) and lists the entries that
// match. False, with the reason recorded, when the folder cannot be opened or
// read. May throw std::bad_alloc; FolderSearch treats that as an unreadable
// folder. CloseListing releases what the listing holds open.
bool ListMatchingEntries(const std::string& pattern, const FolderListing* parent, const std::string& nameInParent,
                         FolderListing& listing);
void CloseListing(FolderListing& listing);
