#include "driver/Sequences.h"

#include <gtest/gtest.h>

namespace {

TEST(SequenceNames, NumberPrefixAndSuffix)
{
    struct Case {
        const char* path;
        int32_t number;
        const char* prefix;
        const char* suffix;
    };
    const Case cases[] = {
        {"water.00.tga", 0, "water.", ".tga"},
        {"water.5.tga", 5, "water.", ".tga"},
        {"water.100.tga", 100, "water.", ".tga"},
        {"my.texture.tga", 0, "my.", ".tga"},
        {"../textures/water.03.tga", 3, "../textures/water.", ".tga"},
        {"anim.07.x.paa", 7, "anim.", ".x.paa"},
        {"w. 12.tga", 12, "w.", ".tga"},
    };
    for (const Case& c : cases) {
        std::string prefix, suffix;
        EXPECT_EQ(SplitSequenceName(c.path, prefix, suffix), c.number) << c.path;
        EXPECT_EQ(prefix, c.prefix) << c.path;
        EXPECT_EQ(suffix, c.suffix) << c.path;
        EXPECT_EQ(SequenceNumber(c.path), c.number) << c.path;
    }
}

TEST(SequenceNames, FewerThanTwoDotsInTheFileNameIsNoSequence)
{
    for (const char* path : {"water.tga", "water", "../tex.d/water.tga", "a.b/c"})
        EXPECT_EQ(SequenceNumber(path), -1) << path;
}

} // namespace
