#include "TestSupport.h"
#include "driver/Naming.h"

#include <gtest/gtest.h>

namespace {

TEST(SequenceNames, NumberPrefixAndSuffix)
{
    // A frame number is decimal digits only; any other text between the dots
    // makes an ordinary name (sequence number -1), which still splits for use
    // as a destination.
    struct Case {
        const char* path;
        int32_t split;
        int32_t number;
        const char* prefix;
        const char* suffix;
    };
    const Case cases[] = {
        {"water.00.tga", 0, 0, "water.", ".tga"},
        {"water.5.tga", 5, 5, "water.", ".tga"},
        {"water.100.tga", 100, 100, "water.", ".tga"},
        {"../textures/water.03.tga", 3, 3, "../textures/water.", ".tga"},
        {"anim.07.x.paa", 7, 7, "anim.", ".x.paa"},
        {"big.99999999999.tga", 0, INT32_MAX, "big.", ".tga"}, // split value not checked
        {"my.texture.tga", 0, -1, "my.", ".tga"},
        {"rock.v2.tga", 0, -1, "rock.", ".tga"},
        {"w. 12.tga", 12, -1, "w.", ".tga"},
        {"w.+12.tga", 12, -1, "w.", ".tga"},
        {"a..tga", 0, -1, "a.", ".tga"},
    };
    for (const Case& c : cases) {
        std::string prefix, suffix;
        const std::string path = NativePath(c.path);
        const int32_t split = SplitSequenceName(path, prefix, suffix);
        EXPECT_EQ(prefix, NativePath(c.prefix)) << c.path;
        EXPECT_EQ(suffix, c.suffix) << c.path;
        EXPECT_EQ(SequenceNumber(path), c.number) << c.path;
        if (c.number < INT32_MAX) {
            EXPECT_EQ(split, c.split) << c.path;
        }
    }
}

TEST(SequenceNames, FewerThanTwoDotsInTheFileNameIsNoSequence)
{
    for (const char* path : {"water.tga", "water", "../tex.d/water.tga", "a.b/c"})
        EXPECT_EQ(SequenceNumber(path), -1) << path;
}

} // namespace
