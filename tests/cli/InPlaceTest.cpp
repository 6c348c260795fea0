// A folder converted in place holds its textures beside their sources, and a
// scan finds the textures again: what is its own destination is never
// rewritten from itself.

#include "CliSupport.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

void WriteArt(const TempDir& dir)
{
    fs::create_directories(dir / "art");
    fs::copy_file(std::string(TEXFORGE_FIXTURES) + "/jpeg/baseline.jpg", dir / "art/x.jpg");
}

// With -force, x.jpg converts again and x.pac, found by the same scan, is
// passed over: the texture is the fresh conversion's at any thread count.
TEST(InPlace, ForceGivesTheFreshConversionAtAnyThreadCount)
{
    TempDir fresh;
    WriteArt(fresh);
    ASSERT_EQ(RunIn(fresh, {"-best", "art"}).status, 0);
    const std::vector<uint8_t> expected = ReadBytes(fresh / "art/x.pac");
    for (const int threads : {1, 2, 8, 15}) {
        TempDir dir;
        WriteArt(dir);
        ASSERT_EQ(RunIn(dir, {"art"}).status, 0); // a classic texture, older than what follows
        const std::vector<std::string> environment = {"TEXFORGE_REGISTRY=/dev/null",
                                                      "TEXFORGE_THREADS=" + std::to_string(threads)};
        const RunResult forced = RunTexforge({"-best", "-force", "art"}, dir.Path(), environment);
        EXPECT_EQ(forced.status, 0) << threads << forced.errors;
        EXPECT_EQ(forced.output, "Scanning folder art\n"
                                 "Limit size of art/x.pac to 1024Overwrite art/x.jpg->art/x.pac\n"
                                 "art/x.jpg\n"
                                 "Limit size of art/x.pac to 1024")
            << threads;
        ExpectSameBytes(ReadBytes(dir / "art/x.pac"), expected) << threads;
    }
}

#ifndef _WIN32
// Nor is a texture written from itself when two names of different formats
// reach the same file (a hard link): the run would read PAC bytes as a PAA
// file and then replace the one file both names lead to.
TEST(InPlace, ALinkToTheDestinationIsNeverItsSource)
{
    TempDir dir;
    WriteArt(dir);
    ASSERT_EQ(RunIn(dir, {"art/x.jpg"}).status, 0);
    const std::vector<uint8_t> bytes = ReadBytes(dir / "art/x.pac");
    fs::create_hard_link(dir / "art/x.pac", dir / "art/y.paa");
    const RunResult result = RunIn(dir, {"-force", "art/y.paa", "art/x.pac"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Limit size of art/x.pac to 1024");
    ExpectSameBytes(ReadBytes(dir / "art/x.pac"), bytes);
}

// Another user's texture is never up to date for a source beside it, but a
// texture that is its own source has nothing to convert: its owner and bytes
// stay as they are.
TEST(InPlace, ScannedTextureOfAnotherUserIsUntouched)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    WriteArt(dir);
    ASSERT_EQ(RunIn(dir, {"art/x.jpg"}).status, 0);
    fs::remove(dir / "art/x.jpg");
    const std::vector<uint8_t> bytes = ReadBytes(dir / "art/x.pac");
    ASSERT_EQ(chown((dir / "art/x.pac").c_str(), kNobody, kNobody), 0);
    for (const char* force : {"-size=-1", "-force"}) {
        const RunResult result = RunIn(dir, {force, "art"});
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, "Scanning folder art\nLimit size of art/x.pac to 1024") << force;
        struct stat status;
        ASSERT_EQ(stat((dir / "art/x.pac").c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kNobody) << force;
        ExpectSameBytes(ReadBytes(dir / "art/x.pac"), bytes) << force;
    }
}
#endif

} // namespace
