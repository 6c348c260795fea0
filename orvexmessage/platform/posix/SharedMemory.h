// Owner-only POSIX shared-memory objects, shared by the area, the locks and
// the membership guard.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace orvex {

// The full name of one of the library's objects for the user `user`;
// NamedObjectName gives the names of this process's effective user.
std::string UserObjectName(const char* baseName, uid_t user);

// Opens the named object for reading and writing, or creates it empty with
// mode 0600; `created` tells which happened. An existing object is used only
// when it belongs to this user, and its mode goes back to 0600 when somebody
// changed it. Returns the descriptor, or -1 with the reason recorded.
int OpenOwnObject(const std::string& name, bool& created);

// Opens or creates the named object as OpenOwnObject does and maps `size`
// bytes of it: a new object gets that size, an existing one must have it.
// Returns the mapping, or null with the reason recorded.
void* MapSharedObject(const std::string& name, std::size_t size, bool& created);

// Removes the named object when it belongs to this user; an object of
// another user is left where it is (and refused when opened).
void RemoveOwnObject(const std::string& name);

} // namespace orvex
