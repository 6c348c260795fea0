/*
 * Matches names by a greedy scan that returns only to the latest star, with a second try for names
 * without a dot.
 */
#include "base/Wildcard.h"

#include <cctype>

namespace {

bool SameLetter(char a, char b)
{
    // Without the cast, a negative char passed to tolower is undefined behaviour.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Iterative match with one backtrack point: linear in practice, and no
// recursion depth that a long hostile pattern could exhaust.
bool Match(const std::string& pattern, const std::string& name)
{
    size_t p = 0, n = 0;
    size_t starAt = std::string::npos, resumeAt = 0;
    while (n < name.size()) {
        // Tested before the letters, so a '*' in the name cannot use up the pattern's star as a
        // plain character.
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            // The star takes one more character: "*ab" on "aab" fails at n = 1, then restarts
            // there and matches.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& name)
{
    if (Match(pattern, name))
        return true;
    const size_t length = pattern.size();
    const bool endsWithDotStar = length >= 2 && pattern.compare(length - 2, 2, ".*") == 0;
    // "readme" fails "read*.*" but matches the shortened "read*".
    return endsWithDotStar && name.find('.') == std::string::npos && Match(pattern.substr(0, length - 2), name);
}
