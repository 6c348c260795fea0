#pragma once

#include <string>

// Windows wildcard matching of a file name: '*' matches any run of characters,
// '?' any one character, letters compare without case, and a pattern ending in
// ".*" also matches a name without a dot ("*.*" matches every name).
bool MatchesWildcard(const std::string& pattern, const std::string& name);
