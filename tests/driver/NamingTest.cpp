#include "driver/FolderScan.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Naming, DestinationReplacesTheExtensionOfTheFileNamePart)
{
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
        EXPECT_EQ(DestinationName(c.first), c.second) << c.first;
}

TEST(Naming, FileNameAndExtensionParts)
{
    EXPECT_EQ(FileNamePart("a/b/c.tga"), 4u);
    EXPECT_EQ(FileNamePart("c.tga"), 0u);
    EXPECT_EQ(ExtensionPart("c.tga.bak"), 5u);
    EXPECT_EQ(ExtensionPart("texture"), 7u);
    EXPECT_EQ(ExtensionOf("old.dir/texture"), "");
    EXPECT_EQ(ExtensionOf("picture.GIF"), ".GIF");
}

TEST(Naming, AppendSeparatorAddsOnlyAMissingOne)
{
    std::string text = "folder";
    AppendSeparator(text, '/');
    EXPECT_EQ(text, "folder/");
    AppendSeparator(text, '/');
    EXPECT_EQ(text, "folder/");
    std::string empty;
    AppendSeparator(empty, '/');
    EXPECT_EQ(empty, "/");
}

} // namespace
