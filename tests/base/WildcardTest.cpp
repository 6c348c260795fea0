#include "base/Wildcard.h"

#include <gtest/gtest.h>

namespace {

TEST(Wildcard, WindowsMatchingRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "readme", true},          {"*.*", "a.tga", true},     {"*.tga", "A.TGA", true},
        {"*.tga", "a.tga.bak", false},    {"*.tga", "sub", false},    {"?.tga", "ab.tga", false},
        {"b?icks.*", "BRICKS.tga", true}, {"water.*", "water", true}, {"*", "", true},
        {"a*b*c", "axxbyyc", true},       {"a*b*c", "axxbyy", false}, {"*.tga", "x.tga", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

} // namespace
