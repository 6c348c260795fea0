#include "TestSupport.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, FileNameAndExtensionParts)
{
    EXPECT_EQ(FileNamePart(NativePath("a/b/c.tga")), 4u);
    EXPECT_EQ(FileNamePart("c.tga"), 0u);
    EXPECT_EQ(ExtensionPart("c.tga.bak"), 5u);
    EXPECT_EQ(ExtensionPart("texture"), 7u);
    EXPECT_EQ(ExtensionOf(NativePath("old.dir/texture")), "");
    EXPECT_EQ(ExtensionOf("picture.GIF"), ".GIF");
}

TEST(Paths, AppendSeparatorAddsOnlyAMissingOne)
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
