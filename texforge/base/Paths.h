#pragma once

#include <string>

// The path separator of this platform: the backslash on Windows (with an
// optional drive prefix such as c:), the slash elsewhere (no drive prefix).
// kProgramExpandsWildcards: whether a program expands the wildcards of its
// arguments itself. Windows shells hand "*.pac" on as it stands, and a file
// name there cannot hold '*' or '?'; POSIX shells expand patterns, and a name
// there may hold any character.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr bool kHasDrivePrefix = true;
constexpr bool kProgramExpandsWildcards = true;
#else
constexpr char kPathSeparator = '/';
constexpr bool kHasDrivePrefix = false;
constexpr bool kProgramExpandsWildcards = false;
#endif

// Offset of the file-name part: the character after the last separator; with
// no separator, after a leading drive prefix "x:"; otherwise 0.
size_t FileNamePart(const std::string& path);

// Offset of the extension within text: its last '.', or text.size() when it has
// none. Applied to a file-name part, so dots in folder names never count.
size_t ExtensionPart(const std::string& text);

// The extension (dot included) of the file-name part of path; empty when none.
std::string ExtensionOf(const std::string& path);

// Appends the character unless text is non-empty and already ends with it.
void AppendSeparator(std::string& text, char separator);

// Case-insensitive comparison of two names (ASCII letters only).
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// Whether two paths name the same file as this platform's file names compare:
// letter case ignored on Windows, exact elsewhere.
bool SameFileName(const std::string& a, const std::string& b);

// A path as this platform's file names compare: letters folded to lower case
// on Windows, unchanged elsewhere. Two paths with the same key name one file.
std::string FileNameKey(const std::string& path);
