// Names that are not regular files, and files that go away: each fails its own
// conversion with a reason, without waiting, and a scan goes on past it.

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
TEST(SpecialFiles, FifoNamedAloneFailsWithoutWaiting)
{
    GTEST_SKIP() << "POSIX only: FIFOs";
}
TEST(SpecialFiles, FifoAndVanishedEntryFailInAScanThatGoesOn)
{
    GTEST_SKIP() << "POSIX only: FIFOs";
}
TEST(SpecialFiles, DeviceIsNoPicture)
{
    GTEST_SKIP() << "POSIX only: device files";
}
TEST(SpecialFiles, DestinationThatIsNoRegularFileFailsAndStays)
{
    GTEST_SKIP() << "POSIX only: FIFOs and device files";
}
TEST(SpecialFiles, DestinationOwnedByAnotherUserIsNeverUpToDate)
{
    GTEST_SKIP() << "POSIX only: file owners";
}
#else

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

// A destination that is no regular file is never replaced, also through a
// link, and fails before its source is read.
TEST(SpecialFiles, DestinationThatIsNoRegularFileFailsAndStays)
{
    struct Case {
        const char* kind;
        std::function<bool(const std::string&)> make;
        mode_t type;
    };
    const std::vector<Case> cases = {
        {"a device", [](const std::string& path) { return symlink("/dev/null", path.c_str()) == 0; }, S_IFCHR},
        {"a device",
         [](const std::string& path) {
             // A device node of our own (the one of /dev/null): only root may make one.
             return geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         S_IFCHR},
        {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }, S_IFIFO},
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }, S_IFDIR},
    };
    for (const Case& test : cases) {
        TempDir dir;
        WriteBytes(dir / "fresh.tga", MakeFlatTga32(8, 8, 0xFF336699));
        if (!test.make(dir / "old.paa")) {
            std::printf("skipped one %s case: a device node can only be made as root\n", test.kind);
            continue;
        }
        SetFileTime(dir / "fresh.tga", 2000000000);
        const RunResult result = RunIn(dir, {"fresh.tga", "old.paa"});
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 1) << test.kind;
        EXPECT_EQ(result.output, "Limit size of old.paa to 1024fresh.tga\nError fresh.tga->old.paa\n");
        EXPECT_EQ(result.errors,
                  std::string("texforge: old.paa: ") + test.kind + ", not a regular file: it is not replaced\n");
        struct stat status;
        ASSERT_EQ(stat((dir / "old.paa").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, test.type) << test.kind;
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"fresh.tga", "old.paa"}));
    }
}

// Another user can set any time on a file in a shared folder; such a file
// never makes the conversion look done.
TEST(SpecialFiles, DestinationOwnedByAnotherUserIsNeverUpToDate)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    constexpr uid_t kOtherUser = 54321; // any id but root's: ownership is all that counts
    TempDir dir;
    WriteBytes(dir / "wall.tga", MakeFlatTga32(8, 8, 0xFF336699));
    WriteBytes(dir / "wall.paa", {1, 2, 3});
    SetFileTime(dir / "wall.tga", 1000000000);
    SetFileTime(dir / "wall.paa", 4070908800); // 2099
    ASSERT_EQ(chown((dir / "wall.paa").c_str(), kOtherUser, kOtherUser), 0);
    const RunResult result = RunIn(dir, {"wall.tga"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Limit size of wall.paa to 1024Overwrite wall.tga->wall.paa\nwall.tga\n");
    struct stat status;
    ASSERT_EQ(stat((dir / "wall.paa").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_GT(status.st_size, 3);

    // The same file owned by root is up to date, as any file of the user's own.
    SetFileTime(dir / "wall.paa", 4070908800);
    const RunResult again = RunIn(dir, {"wall.tga"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, "Limit size of wall.paa to 1024");
}
#endif

} // namespace
