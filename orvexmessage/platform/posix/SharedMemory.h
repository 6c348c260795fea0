// Owner-only POSIX shared-memory objects, shared by the area and the locks.
#pragma once

#include <cstddef>
#include <string>

namespace orvex {

// Creates the named object with `size` zero bytes, or opens the existing one
// when it belongs to this user, is closed to everybody else and has that size.
// Returns the mapping or null; `created` tells which of the two happened.
void* MapSharedObject(const std::string& name, std::size_t size, bool& created);

// True when an object this user may trust: owned by it, mode without any
// group or other bits. A foreign or widened object is never used.
bool IsPrivateObject(int fd);

} // namespace orvex
