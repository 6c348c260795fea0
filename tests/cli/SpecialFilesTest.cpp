// Names that are not regular files, and files that go away: each fails its own
// conversion with a reason, without waiting, and a scan goes on past it.

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SpecialFiles, FifoNamedAloneFailsWithoutWaiting)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "z.tga").c_str(), 0644), 0);
    const RunResult result = RunIn(dir, {"z.tga"});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Limit size of z.paa to 1024z.tga\nError z.tga->z.paa\n");
    EXPECT_EQ(result.errors, "texforge: z.tga: a FIFO, not a regular file\n");

    // A destination newer than the FIFO does not make it up to date.
    WriteBytes(dir / "z.paa", {1, 2, 3});
    SetFileTime(dir / "z.tga", 1000000000);
    SetFileTime(dir / "z.paa", 2000000000);
    const RunResult again = RunIn(dir, {"z.tga"});
    EXPECT_FALSE(again.timedOut);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.errors, "texforge: z.tga: a FIFO, not a regular file\n");
}

TEST(SpecialFiles, FifoAndVanishedEntryFailInAScanThatGoesOn)
{
    TempDir dir;
    mkdir((dir / "in").c_str(), 0755);
    for (const char* name : {"in/a.tga", "in/d.tga"})
        WriteBytes(dir / name, MakeFlatTga32(8, 8, 0xFF336699));
    ASSERT_EQ(mkfifo((dir / "in/b.tga").c_str(), 0644), 0);
    // Listed by the scan but gone when its turn comes, as a file deleted in
    // between would be.
    ASSERT_EQ(symlink("removed.tga", (dir / "in/c.tga").c_str()), 0);

    const RunResult result = RunIn(dir, {"in"});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Scanning folder in\n"
                             "Limit size of in/a.paa to 1024in/a.tga\n"
                             "Limit size of in/b.paa to 1024in/b.tga\nError in/b.tga->in/b.paa\n"
                             "Limit size of in/c.paa to 1024in/c.tga\nError in/c.tga->in/c.paa\n"
                             "Limit size of in/d.paa to 1024in/d.tga\n");
    EXPECT_EQ(result.errors, "texforge: in/b.tga: a FIFO, not a regular file\n"
                             "texforge: in/c.tga: cannot open: No such file or directory\n");
    EXPECT_TRUE(FileExists(dir / "in/a.paa"));
    EXPECT_TRUE(FileExists(dir / "in/d.paa"));
}

TEST(SpecialFiles, DeviceIsNoPicture)
{
    TempDir dir;
    ASSERT_EQ(symlink("/dev/zero", (dir / "zero.tga").c_str()), 0);
    const RunResult result = RunIn(dir, {"zero.tga", "zero.paa"});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "texforge: zero.tga: a device, not a regular file\n");
}

} // namespace
