#pragma once

#include "platform/Platform.h"

#include <string>
#include <vector>

// The one piece of FolderSearch that differs by system, implemented in posix/
// and win32/: appends the entries of the folder that match pattern, without
// "." and "..", in whatever order the system keeps them. May throw
// std::bad_alloc; FolderSearch treats that as an unreadable folder.
void ListMatchingEntries(const std::string& pattern, std::vector<FolderEntry>& entries);
