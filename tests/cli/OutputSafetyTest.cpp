// The temporary file a conversion writes beside its destination: it cannot be
// redirected, gets the usual mode, and does not outlive a signal.

#include "CliSupport.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <thread>

namespace {

#ifdef _WIN32
TEST(TemporaryFile, PlantedLinksAreNeverWrittenThrough)
{
    GTEST_SKIP() << "POSIX only: symbolic links";
}
TEST(TemporaryFile, DestinationGetsTheModeOfItsSourceLessTheUmask)
{
    GTEST_SKIP() << "POSIX only: permission bits";
}
TEST(TemporaryFile, PlantedLinkToAPrivatePictureGivesAPrivateTexture)
{
    GTEST_SKIP() << "POSIX only: symbolic links and permission bits";
}
TEST(TemporaryFile, TerminationRemovesItAndLeavesTheOldDestination)
{
    GTEST_SKIP() << "POSIX only: signals";
}
TEST(TemporaryFile, FileSizeLimitRemovesItAndEndsTheRunAsTheSignalWould)
{
    GTEST_SKIP() << "POSIX only: file size limits (SIGXFSZ)";
}
#else
const std::vector<uint8_t> kPrecious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};

// Anyone who may write to the destination's folder plants links where the
// temporary file would be: at the name an earlier version used (destination,
// process id, ".tmp") for the very process that runs, and at names derived
// from the destination alone. The file they point at must stay as it was.
TEST(TemporaryFile, PlantedLinksAreNeverWrittenThrough)
{
    TempDir dir;
    const std::string victim = dir / "victim";
    WriteBytes(victim, kPrecious);
    chmod(victim.c_str(), 0600);
    mkdir((dir / "out").c_str(), 0755);
    WriteBytes(dir / "out/wall.tga", MakeFlatTga32(16, 16, 0xFF336699));
    for (const char* guess : {"wall.paa.tmp", "wall.paa~", "wall.tmp", ".wall.paa.tmp"})
        ASSERT_EQ(symlink(victim.c_str(), (dir / "out/" + guess).c_str()), 0);

    const RunResult result = RunIn(dir, {"out/wall.tga"}, "/nonexistent/registry.reg", [&](pid_t pid) {
        const std::string guess = dir / ("out/wall.paa." + std::to_string(pid) + ".tmp");
        ASSERT_EQ(symlink(victim.c_str(), guess.c_str()), 0);
    });

    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    ExpectSameBytes(ReadBytes(victim), kPrecious);
    EXPECT_EQ(ModeOf(victim), 0600u);
    const std::vector<uint8_t> written = ReadBytes(dir / "out/wall.paa");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0] | written[1] << 8, 0x4444); // a PAA texture
    // Only the source, the destination and the planted links are there.
    EXPECT_EQ(NamesIn(dir / "out").size(), 7u);
}

// A destination is no more readable than its source: it gets the source's
// permission bits less the umask, as a copy made by cp would.
TEST(TemporaryFile, DestinationGetsTheModeOfItsSourceLessTheUmask)
{
    for (const mode_t sourceMode : {mode_t{0666}, mode_t{0640}, mode_t{0600}, mode_t{0755}}) {
        for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
            TempDir dir;
            WriteBytes(dir / "wall.tga", MakeFlatTga32(16, 16, 0xFF336699));
            ASSERT_EQ(chmod((dir / "wall.tga").c_str(), sourceMode), 0);
            const mode_t previous = umask(mask);
            const RunResult result = RunIn(dir, {"wall.tga", "wall.pac"});
            umask(previous);
            ASSERT_EQ(result.status, 0) << result.errors;
            EXPECT_EQ(ModeOf(dir / "wall.pac"), sourceMode & ~mask) << std::oct << sourceMode << " " << mask;
            EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"wall.pac", "wall.tga"}));
        }
    }
}

// Someone plants, in a shared folder, a link to another user's private
// picture. The user who converts the folder must not publish the picture.
TEST(TemporaryFile, PlantedLinkToAPrivatePictureGivesAPrivateTexture)
{
    TempDir dir;
    mkdir((dir / "private").c_str(), 0700);
    mkdir((dir / "shared").c_str(), 0777);
    WriteBytes(dir / "private/secret.tga", MakeFlatTga32(16, 16, 0xFF336699));
    ASSERT_EQ(chmod((dir / "private/secret.tga").c_str(), 0600), 0);
    ASSERT_EQ(symlink((dir / "private/secret.tga").c_str(), (dir / "shared/steal.tga").c_str()), 0);
    const mode_t previous = umask(022);
    const RunResult result = RunIn(dir, {"shared"});
    umask(previous);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(ModeOf(dir / "shared/steal.paa"), 0600u);
}

TEST(TemporaryFile, TerminationRemovesItAndLeavesTheOldDestination)
{
    TempDir dir;
    WriteBytes(dir / "big.tga", NoisyTga(2048));
    WriteBytes(dir / "big.pac", kPrecious); // an older conversion
    SetFileTime(dir / "big.pac", 1000000000);

    const pid_t pid = StartTexforge({"big.tga", "big.pac"}, dir.Path());
    ASSERT_GT(pid, 0);
    // Once the temporary file exists the conversion is writing: end it there.
    bool writing = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
    while (!writing && std::chrono::steady_clock::now() < giveUp) {
        for (const std::string& name : NamesIn(dir.Path()))
            writing = writing || (name.size() > 8 && name.compare(name.size() - 4, 4, ".tmp") == 0);
        if (!writing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);

    ASSERT_TRUE(writing);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"big.pac", "big.tga"}));
    ExpectSameBytes(ReadBytes(dir / "big.pac"), kPrecious);
}

// With the file-size limit, the write that passes it raises SIGXFSZ, whose
// default action ends the process; the temporary file goes first.
TEST(TemporaryFile, FileSizeLimitRemovesItAndEndsTheRunAsTheSignalWould)
{
    TempDir dir;
    WriteBytes(dir / "big.tga", NoisyTga(256));
    WriteBytes(dir / "big.paa", kPrecious);
    SetFileTime(dir / "big.paa", 1000000000);
    const RunResult result = RunIn(dir, {"big.tga"}, "/nonexistent/registry.reg", [](pid_t pid) {
        const rlimit limit = {16384, 16384};
        ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
    });
    EXPECT_EQ(result.signal, SIGXFSZ);
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"big.paa", "big.tga"}));
    ExpectSameBytes(ReadBytes(dir / "big.paa"), kPrecious);
}
#endif

// A destination name with no room left for the temporary file's suffix
// still converts: the temporary file then gets a short name of its own.
TEST(TemporaryFile, DestinationNamesUpToTheLongestConvert)
{
    for (const size_t length : {size_t{238}, size_t{250}, size_t{255}}) {
        TempDir dir;
        const std::string stem(length - 4, 'n');
        WriteBytes(dir / (stem + ".tga"), MakeFlatTga32(8, 8, 0xFF336699));
        const RunResult result = RunIn(dir, {stem + ".tga"});
        EXPECT_EQ(result.status, 0) << length << ": " << result.errors;
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{stem + ".paa", stem + ".tga"})) << length;
    }
}

} // namespace
