/*
 * Checks how the -size option and the table TexInfo.bin together limit the size of a converted
 * picture. The program finds the table's folder through a machine setting, which the POSIX tests
 * supply as a registry export file. The fixture writes one that points at its own folder; a test
 * adds the table, converts a picture and reads the limit from the console text or the size of the
 * result. Tests of the settings file itself pass another one to RunIn.
 */
#include "CliSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>

namespace {

#ifdef _WIN32
// Windows reads the machine setting from the registry, not from a file.
constexpr const char* kPosixOnly = "POSIX only: the machine setting read from a registry export file";

// These skips carry the same suite and test names as the POSIX tests below, so both builds list
// the same tests. The fixture does not exist here, hence TEST and not TEST_F.
TEST(SizeLimits, TableEntriesCombineWithTheCommandLimit)
{
    GTEST_SKIP() << kPosixOnly;
}
TEST(SizeLimits, UnlistedNamesAreLimitedTo1024)
{
    GTEST_SKIP() << kPosixOnly;
}
TEST(SizeLimits, PartialRecordsAndFullLengthNamesAreHandled)
{
    GTEST_SKIP() << kPosixOnly;
}
TEST(SizeLimits, MissingSettingOrTableMeans1024)
{
    GTEST_SKIP() << kPosixOnly;
}
TEST(SizeLimits, UnreadableOrInvalidSettingsFileIsWarnedAbout)
{
    GTEST_SKIP() << kPosixOnly;
}
TEST(SizeLimits, SettingsFileInUtf16OrUtf8WithByteOrderMark)
{
    GTEST_SKIP() << kPosixOnly;
}
#else
// A TexInfo.bin folder with the machine setting pointing at it.
class SizeLimits : public ::testing::Test {
protected:
    // Leaves TexInfo.bin out on purpose: each test writes the table it needs.
    void SetUp() override
    {
        WriteRegistry(dir / "registry.reg", dir.Path());
        WriteBytes(dir / "big.tga", MakeFlatTga32(512, 512, 0xFF336699));
    }

    RunResult Convert(const std::vector<std::string>& arguments) { return RunIn(dir, arguments, dir / "registry.reg"); }

    TempDir dir;
};

TEST_F(SizeLimits, TableEntriesCombineWithTheCommandLimit)
{
    WriteTexInfo(dir / "TexInfo.bin", {{"l256.tga", 256}, {"l0.tga", 0}, {"GRASS.TGA", 128}});
    struct Case {
        std::vector<std::string> arguments;
        const char* destination;
        // The number expected in the Limit line, which is the table's value and not the one from
        // -size.
        int entry;
        // The expected side of the square result, in texels.
        int edge;
    };
    // Without -size the entry is printed but not applied, so 512 stays. With -size=300 the smaller
    // limit counts and the side is halved until it fits: 512 becomes 256 under 300, and 128 under
    // an entry of 128. An entry of 0 lifts the limit even against -size, and GRASS.TGA matches
    // grass.tga whatever the case.
    const Case cases[] = {
        {{"big.tga", "l256.tga"}, "l256.tga", 256, 512},
        {{"-size=300", "big.tga", "l256.tga"}, "l256.tga", 256, 256},
        {{"-size=300", "big.tga", "l0.tga"}, "l0.tga", 0, 512},
        {{"-size=300", "big.tga", "other.tga"}, "other.tga", 1024, 256},
        {{"-size=300", "big.tga", "grass.tga"}, "grass.tga", 128, 128},
    };
    for (const Case& c : cases) {
        // Three cases share l256.tga or rerun its name, and an existing TGA destination is
        // refused, so the old result has to go first.
        std::remove((dir / c.destination).c_str());
        const RunResult result = Convert(c.arguments);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output,
                  std::string("Limit size of ") + c.destination + " to " + std::to_string(c.entry) + "big.tga\n");
        EXPECT_EQ(TgaSize(dir / c.destination), std::make_pair(c.edge, c.edge)) << c.destination;
    }
}

TEST_F(SizeLimits, UnlistedNamesAreLimitedTo1024)
{
    WriteTexInfo(dir / "TexInfo.bin", {});
    WriteBytes(dir / "wide.tga", MakeFlatTga32(2048, 256, 0xFF336699));
    const RunResult result = Convert({"-size=2048", "wide.tga", "out.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    // The default of 1024 wins over -size=2048. Both sides are halved together: 2048 x 256 becomes
    // 1024 x 128.
    EXPECT_EQ(TgaSize(dir / "out.tga"), std::make_pair(1024, 128));
}

TEST_F(SizeLimits, PartialRecordsAndFullLengthNamesAreHandled)
{
    const std::string longName = "abcdefghijklmnopqrstuvwxyz01.tga"; // 32 characters, no terminator
    ASSERT_EQ(longName.size(), 32u);
    // The second entry shows that the record after a name filling its whole field is still found.
    WriteTexInfo(dir / "TexInfo.bin", {{longName, 64}, {"next.tga", 32}});
    std::vector<uint8_t> bytes = ReadBytes(dir / "TexInfo.bin");
    // Twenty stray bytes form a record cut short at the end of the table; the whole records before
    // it must still count.
    bytes.insert(bytes.end(), 20, 0x41);
    WriteBytes(dir / "TexInfo.bin", bytes);
    RunResult result = Convert({"big.tga", longName});
    EXPECT_EQ(result.output, "Limit size of " + longName + " to 64big.tga\n");
    result = Convert({"big.tga", "next.tga"});
    EXPECT_EQ(result.output, "Limit size of next.tga to 32big.tga\n");
}

TEST_F(SizeLimits, MissingSettingOrTableMeans1024)
{
    // The table lies in the folder the program runs in, so a limit of 256 below would mean it was
    // found without the setting.
    WriteTexInfo(dir / "TexInfo.bin", {{"l256.tga", 256}});
    WriteBytes(dir / "no-value.reg", {'[', ']', '\n'});
    WriteRegistry(dir / "elsewhere.reg", dir / "no-such-folder");
    // An export without the value, a folder without a table and an empty settings file all count
    // as no table, with no warning.
    for (const std::string& registry : {dir / "no-value.reg", dir / "elsewhere.reg", std::string("/dev/null")}) {
        std::remove((dir / "l256.tga").c_str());
        const RunResult result = RunIn(dir, {"big.tga", "l256.tga"}, registry);
        EXPECT_EQ(result.status, 0) << registry;
        EXPECT_EQ(result.output, "Limit size of l256.tga to 1024big.tga\n") << registry;
        EXPECT_EQ(result.errors, "") << registry;
    }
}

// A named settings file that cannot be read or is no registry export gets one
// warning; the run goes on without a table.
TEST_F(SizeLimits, UnreadableOrInvalidSettingsFileIsWarnedAbout)
{
    WriteTexInfo(dir / "TexInfo.bin", {{"l256.tga", 256}});
    WriteBytes(dir / "junk.reg", {'G', 'I', 'F', '8', '9', 'a', 0, 1, 2});
    // A FIFO would block the run and /dev/zero never ends: only a regular
    // file of at most 1 MB is read.
    ASSERT_EQ(mkfifo((dir / "fifo.reg").c_str(), 0644), 0);
    // A valid setting padded with line breaks to one byte over 1 MB, so its size is the only
    // reason to refuse it.
    WriteRegistry(dir / "big.reg", dir.Path());
    std::vector<uint8_t> big = ReadBytes(dir / "big.reg");
    big.resize(1024 * 1024 + 1, '\n');
    WriteBytes(dir / "big.reg", big);
    const std::pair<std::string, std::string> cases[] = {
        {dir / "missing.reg", "cannot read the machine settings: No such file or directory"},
        {dir.Path(), "cannot read the machine settings: a folder, not a regular file"},
        {dir / "fifo.reg", "cannot read the machine settings: a FIFO, not a regular file"},
        {"/dev/zero", "cannot read the machine settings: a device, not a regular file"},
        {dir / "big.reg", "cannot read the machine settings: larger than 1 MB"},
        {dir / "junk.reg", "not a registry export file"},
    };
    for (const auto& c : cases) {
        std::remove((dir / "l256.tga").c_str());
        const RunResult result = RunIn(dir, {"big.tga", "l256.tga"}, c.first);
        EXPECT_FALSE(result.timedOut) << c.first;
        // A bad settings file costs the table, not the conversion.
        EXPECT_EQ(result.status, 0) << c.first;
        EXPECT_EQ(result.output, "Limit size of l256.tga to 1024big.tga\n") << c.first;
        EXPECT_EQ(result.errors,
                  "texforge: " + c.first + ": warning: " + c.second + "; going on without a texture size table\n");
    }
}

// The registry editor saves UTF-16 LE with a byte-order mark by default.
TEST_F(SizeLimits, SettingsFileInUtf16OrUtf8WithByteOrderMark)
{
    WriteTexInfo(dir / "TexInfo.bin", {{"l256.tga", 256}});
    WriteRegistry(dir / "plain.reg", dir.Path());
    const std::vector<uint8_t> plain = ReadBytes(dir / "plain.reg");
    std::vector<uint8_t> utf8 = {0xEF, 0xBB, 0xBF};
    std::vector<uint8_t> utf16 = {0xFF, 0xFE};
    utf8.insert(utf8.end(), plain.begin(), plain.end());
    // Widens each byte to a little-endian pair, 0x41 to 41 00, which is right for ASCII text only.
    // Each line feed also gets a carriage return before it.
    for (const uint8_t c : plain) {
        if (c == '\n')
            utf16.insert(utf16.end(), {'\r', 0});
        utf16.insert(utf16.end(), {c, 0});
    }
    WriteBytes(dir / "utf8.reg", utf8);
    WriteBytes(dir / "utf16.reg", utf16);
    for (const char* name : {"utf8.reg", "utf16.reg"}) {
        std::remove((dir / "l256.tga").c_str());
        // The option is needed although big.tga is 512 already: without -size the table's 256
        // would be printed but not applied, and the size check below would fail.
        const RunResult result = RunIn(dir, {"-size=512", "big.tga", "l256.tga"}, dir / name);
        EXPECT_EQ(result.output, "Limit size of l256.tga to 256big.tga\n") << name;
        EXPECT_EQ(result.errors, "") << name;
        EXPECT_EQ(TgaSize(dir / "l256.tga"), std::make_pair(256, 256)) << name;
    }
}
#endif

} // namespace
