/*
 * Checks the destination name derived from a source name, with and without a format given.
 */
#include "TestSupport.h"
#include "driver/Naming.h"

#include <gtest/gtest.h>

namespace {

TEST(Naming, DestinationReplacesTheExtensionOfTheFileNamePart)
{
    // A dot in a folder name starts no extension: old.dir/texture has none and gets .pac. The
    // extension is matched in either case, while the rest of the name keeps its own.
    const std::pair<const char*, const char*> cases[] = {
        {"bricks.tga", "bricks.paa"},
        {"sky.gif", "sky.pac"},
        {"grass", "grass.pac"},
        {"BRICKS.TGA", "BRICKS.paa"},
        {"x.paa", "x.paa"},
        {"x.pac", "x.pac"},
        {"old.dir/texture", "old.dir/texture.pac"},
        {"a/b.c/d.Tga", "a/b.c/d.paa"},
        {"photo.jpeg", "photo.pac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DestinationName(NativePath(c.first)), NativePath(c.second)) << c.first;
}

// -format= gives every source the one extension, also a texture that would
// otherwise be its own destination.
TEST(Naming, AFormatNamesEveryDestination)
{
    const std::pair<const char*, const char*> cases[] = {
        {"sky.tga", "sky.pac"},
        {"x.pac", "x.paa"},
        {"x.paa", "x.paa"},
        {"old.dir/texture", "old.dir/texture.pac"},
        {"water.00.TGA", "water.00.pac"},
    };
    for (const auto& c : cases) {
        // The format is cut from the expected name, dot included: water.00.pac gives .pac.
        const std::string format = std::string(c.second).substr(std::string(c.second).rfind('.'));
        EXPECT_EQ(DestinationName(NativePath(c.first), format), NativePath(c.second)) << c.first;
    }
}

} // namespace
