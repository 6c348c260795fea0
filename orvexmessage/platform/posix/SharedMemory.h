// Owner-only files mapped as shared memory, shared by the area, the locks and
// the membership guard. They live in a folder that only their user can write,
// so nobody else can take one of their names first.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace orvex {

// The folder of the objects: $ORVEXMESSAGE_DIR when set, else
// $XDG_RUNTIME_DIR, else /dev/shm/orvexmessage-<uid>.
std::string ObjectFolderPath();

// The file name of one of the library's objects inside the folder for the
// user `user`; NamedObjectName gives the full path for this process's user.
std::string UserObjectName(const char* baseName, uid_t user);

// Forgets the folder opened for the objects. The next object opened looks the
// folder up again, as the environment and the user then say.
void CloseObjectFolder();

// Opens the named object for reading and writing, or creates it empty with
// mode 0600; `created` tells which happened. An existing object is used only
// when it belongs to this user, and its mode goes back to 0600 when somebody
// changed it. Returns the descriptor, or -1 with the reason recorded.
int OpenOwnObject(const char* baseName, bool& created);

// Opens or creates the named object as OpenOwnObject does and maps `size`
// bytes of it: a new object gets that size, an existing one must have it.
// Returns the mapping, or null with the reason recorded.
void* MapSharedObject(const char* baseName, std::size_t size, bool& created);

// Whether the name still leads to the object open as `fd`.
bool IsNamedObject(int fd, const char* baseName);

// Opens the object open as `fd` once more through its name, as an open of its
// own: its locks are apart from those of `fd`. Returns the descriptor, or -1
// when the name no longer leads to that object.
int ReopenOwnObject(int fd, const char* baseName);

// Removes the named object when it belongs to this user; an object of
// another user is left where it is (and refused when opened).
void RemoveOwnObject(const char* baseName);

} // namespace orvex
