#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// What posix/ and win32/ provide to the one creation loop of temporary files
// (TemporaryFiles.cpp); the rest of the program goes through Platform.h.

// Fills bytes with the system's cryptographic randomness; false, with the
// reason recorded, when it has none to give.
bool FillWithRandomBytes(unsigned char* bytes, size_t count);

// Creates name for writing in binary mode only if nothing of that name exists,
// never through a link, with the mode a new file gets within permissionBits
// (as CreateTemporaryBeside). Null on failure: exists tells that the name was
// taken (the caller tries another); any other failure has its reason recorded
// and leaves nothing behind.
std::FILE* CreateNewFile(const std::string& name, int permissionBits, bool& exists);
