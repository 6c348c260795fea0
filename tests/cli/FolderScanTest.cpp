#include "CliSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeFolder(const std::string& path)
{
    mkdir(path.c_str(), 0755);
}

void WriteSmallTga(const std::string& path)
{
    WriteBytes(path, MakeFlatTga32(8, 8, 0xFF336699));
}

TEST(FolderScan, SingleFilesAreNamedAfterTheirSource)
{
    TempDir dir;
    WriteSmallTga(dir / "bricks.tga");
    RunResult result = RunIn(dir, {"bricks.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "Limit size of bricks.paa to 1024bricks.tga\n");
    EXPECT_TRUE(FileExists(dir / "bricks.paa"));

    WriteSmallTga(dir / "BRICKS2.TGA");
    result = RunIn(dir, {"BRICKS2.TGA"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(FileExists(dir / "BRICKS2.paa"));
}

TEST(FolderScan, FolderTreeIsConvertedDepthFirst)
{
    TempDir dir;
    MakeFolder(dir / "root");
    MakeFolder(dir / "root/sub");
    WriteSmallTga(dir / "root/a.tga");
    WriteSmallTga(dir / "root/sub/b.tga");
    WriteBytes(dir / "root/sub/c.paa", {1, 2, 3}); // never a source in a scan
    WriteBytes(dir / "root/sub/notes.txt", {1});
    const RunResult result = RunIn(dir, {"root/"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "Scanning folder root/\n"
                             "Limit size of root/a.paa to 1024root/a.tga\n"
                             "Scanning folder root/sub\n"
                             "Limit size of root/sub/b.paa to 1024root/sub/b.tga\n");
    EXPECT_TRUE(FileExists(dir / "root/sub/b.paa"));

    // Everything is up to date now: only the scan and limit lines remain.
    const RunResult again = RunIn(dir, {"root"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, "Scanning folder root\n"
                            "Limit size of root/a.paa to 1024"
                            "Scanning folder root/sub\n"
                            "Limit size of root/sub/b.paa to 1024");
}

TEST(FolderScan, PatternEntersOnlyMatchingFoldersAndAFolderNamedLikeAPictureFails)
{
    TempDir dir;
    MakeFolder(dir / "textures");
    MakeFolder(dir / "textures/sub");
    MakeFolder(dir / "textures/odd.tga");
    WriteSmallTga(dir / "textures/a.tga");
    WriteSmallTga(dir / "textures/sub/b.tga");
    WriteSmallTga(dir / "textures/odd.tga/c.tga");
    const RunResult result = RunIn(dir, {"textures/*.tga"});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_EQ(result.output, "Scanning folder textures/*.tga\n"
                             "Limit size of textures/a.paa to 1024textures/a.tga\n"
                             "Scanning folder textures/odd.tga\n"
                             "Limit size of textures/odd.tga/c.paa to 1024textures/odd.tga/c.tga\n"
                             "Limit size of textures/odd.paa to 1024textures/odd.tga\n"
                             "Error textures/odd.tga->textures/odd.paa\n");
    EXPECT_FALSE(FileExists(dir / "textures/sub/b.paa"));
}

// A plain path that names nothing is a mistake; a pattern that matches
// nothing in an existing folder is a scan with nothing to do.
TEST(FolderScan, MissingPathFailsButAnEmptyPatternDoesNot)
{
    TempDir dir;
    RunResult result = RunIn(dir, {"nothere"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Scanning folder nothere\n");
    EXPECT_EQ(result.errors, "texforge: nothere: cannot open: No such file or directory\n");

    MakeFolder(dir / "empty");
    result = RunIn(dir, {"empty/*.tga"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Scanning folder empty/*.tga\n");
    EXPECT_EQ(result.errors, "");
    result = RunIn(dir, {"empty"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Scanning folder empty\n");
}

TEST(FolderScan, AFailingFileFailsTheRunButTheScanGoesOn)
{
    TempDir dir;
    MakeFolder(dir / "root");
    WriteBytes(dir / "root/a-bad.tga", {1, 2, 3});
    WriteSmallTga(dir / "root/b-good.tga");
    const RunResult result = RunIn(dir, {"root"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Error root/a-bad.tga->root/a-bad.paa\n"), std::string::npos);
    EXPECT_TRUE(FileExists(dir / "root/b-good.paa"));
}

TEST(FolderScan, LinkLoopEndsNormally)
{
    TempDir dir;
    MakeFolder(dir / "root");
    MakeFolder(dir / "root/sub");
    WriteSmallTga(dir / "root/sub/a.tga");
    ASSERT_EQ(symlink("..", (dir / "root/sub/loop").c_str()), 0);
    const RunResult result = RunIn(dir, {"root"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "Scanning folder root\n"
                             "Scanning folder root/sub\n"
                             "Limit size of root/sub/a.paa to 1024root/sub/a.tga\n");
}

} // namespace
