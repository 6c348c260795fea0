/*
 * Runs texforge and texinfo as separate processes in a temporary folder and judges them by exit
 * status, exact output text and the files left behind. The conversion tests share a fixture that
 * gives the same texture name a different limit in each table, so the limit printed and the
 * picture's size tell which table was used. The extraction tests build tables byte by byte and
 * compare the extracts with the same records joined in the expected order. Relative names in the
 * arguments and in the expected messages count from the temporary folder.
 */
#include "CliSupport.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

// The size table named outright (-texinfo=, TEXFORGE_TEXINFO) and the tables
// of a few textures that texinfo --extract-entries writes from it.

namespace {

RunResult RunTexinfo(const TempDir& dir, const std::vector<std::string>& arguments)
{
    return RunProgram(TEXINFO_EXE, arguments, dir.Path());
}

// A 40-byte record whose unused fields hold values of their own, so that a
// copy that drops or rewrites them shows.
std::vector<uint8_t> Record(const std::string& name, int maxSize, uint8_t unused)
{
    // The name goes in without a terminator, so it must stay below 32 bytes for a zero to follow
    // it; from 33 bytes on, the fields set below would overwrite it.
    std::vector<uint8_t> record(40, 0);
    std::copy(name.begin(), name.end(), record.begin());
    record[32] = unused;
    // The limit is stored low byte first: 256 becomes 0x00 at byte 34 and 0x01 at byte 35.
    record[34] = static_cast<uint8_t>(maxSize);
    record[35] = static_cast<uint8_t>(maxSize >> 8);
    record[36] = unused;
    record[39] = unused;
    return record;
}

// A table is its records end to end with no header or count, so two records make 80 bytes and no
// records make an empty file.
std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& records)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

class NamedSizeTable : public ::testing::Test {
protected:
    // Three tables limit l.tga to 256, 128 and 64. No two agree, so a wrong choice of table shows
    // in the printed limit.
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "setting");
        WriteTexInfo(dir / "setting/TexInfo.bin", {{"l.tga", 256}});
        // The setting is given the folder that holds TexInfo.bin, while the option and the
        // environment variable name the table file itself.
        WriteRegistry(dir / "registry.reg", dir / "setting");
        WriteTexInfo(dir / "environment.bin", {{"l.tga", 128}});
        WriteTexInfo(dir / "option.bin", {{"l.tga", 64}});
        // At 512 x 512 the source is larger than each of the three limits, so each of them would
        // shrink it.
        WriteBytes(dir / "big.tga", MakeFlatTga32(512, 512, 0xFF336699));
    }

    RunResult Convert(const std::vector<std::string>& arguments, const std::string& environmentTable = "")
    {
        // The / binds tighter than the +, so the path is joined first and the variable's name is
        // then put before it.
        std::vector<std::string> environment = {"TEXFORGE_REGISTRY=" + dir / "registry.reg"};
        // An empty argument leaves the variable out of the list instead of passing it with an
        // empty value.
        if (!environmentTable.empty())
            environment.push_back("TEXFORGE_TEXINFO=" + environmentTable);
        return RunTexforge(arguments, dir.Path(), environment);
    }

    TempDir dir;
};

TEST_F(NamedSizeTable, OptionComesBeforeEnvironmentBeforeMachineSetting)
{
#ifdef _WIN32
    const int setting = 1024; // Windows reads the registry, where the test sets nothing
#else
    const int setting = 256;
#endif
    struct Case {
        std::vector<std::string> options;
        std::string environment;
        int entry;
    };
    // The third case names two tables at once and expects the option's 64 over the environment's
    // 128. The fourth spells the option with capitals, which must make no difference.
    const Case cases[] = {
        {{}, "", setting},
        {{}, "environment.bin", 128},
        {{"-texinfo=option.bin"}, "environment.bin", 64},
        {{"-TexInfo=option.bin"}, "", 64},
    };
    for (const Case& c : cases) {
        // Each case starts without a destination, so an l.tga left by the case before cannot pass
        // for this one's result. The first time there is nothing to remove, and the failure is
        // ignored.
        std::remove((dir / "l.tga").c_str());
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-size=300", "big.tga", "l.tga"});
        const RunResult result = Convert(arguments, c.environment);
        EXPECT_EQ(result.status, 0) << result.errors;
        // The printed limit is the table's entry even where -size=300 is the smaller, and the
        // source name follows it with no space, as in "to 64big.tga".
        EXPECT_EQ(result.output, "Limit size of l.tga to " + std::to_string(c.entry) + "big.tga\n");
        // The smaller of the entry and 300 decides the edge, and 300 comes out as 256, a power of
        // two. An entry of 128 gives 128, while 256 and 1024 both give 256, so there only the
        // printed limit tells them apart.
        const int edge = c.entry < 300 ? c.entry : 256;
        EXPECT_EQ(TgaSize(dir / "l.tga"), std::make_pair(edge, edge)) << c.entry;
    }
}

// A table asked for by name that cannot be used fails the run before anything
// is planned, whether it was named by the option or the environment.
TEST_F(NamedSizeTable, MissingOrDamagedTableFailsTheRunWithItsReason)
{
    std::vector<uint8_t> cut = ReadBytes(dir / "option.bin");
    // One byte more than a single 40-byte record, the smallest excess that leaves a record
    // incomplete.
    cut.resize(41, 0);
    WriteBytes(dir / "cut.bin", cut);
    const std::pair<std::string, std::string> cases[] = {
        {"missing.bin", "cannot open" NO_SUCH_FILE},
        {".", "a folder, not a regular file"},
        {"cut.bin", "the size table ends inside a record (41 bytes, not a whole number of 40-byte records)"},
    };
    // Three tables, two ways of naming them and two modes make twelve runs, which must all fail
    // alike.
    for (const auto& [table, reason] : cases) {
        for (const bool byEnvironment : {false, true}) {
            for (const char* mode : {"", "-plan"}) {
                std::vector<std::string> arguments;
                // The plain mode adds no argument at all; an empty string would reach the program
                // as an argument of its own.
                if (*mode)
                    arguments.push_back(mode);
                if (!byEnvironment)
                    arguments.push_back("-texinfo=" + table);
                arguments.push_back("big.tga");
                const RunResult result = Convert(arguments, byEnvironment ? table : "");
                EXPECT_EQ(result.status, 1) << table << mode;
                // Not even the "Limit size of" line may appear, which shows that the run stops
                // before it looks at the source, under -plan too.
                EXPECT_EQ(result.output, "") << table << mode;
                EXPECT_EQ(result.errors, "texforge: " + table + ": " + reason + "\n") << table << mode;
                // With no destination given, big.tga would convert to big.paa, so that is the file
                // that must not appear.
                EXPECT_FALSE(std::filesystem::exists(dir / "big.paa")) << table << mode;
            }
        }
    }
}

TEST_F(NamedSizeTable, EmptyValueOrCombineIsAMistake)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-texinfo=", "big.tga"}, "texforge: -texinfo=: the option needs a size table file\n"},
        {{"-combine", "-texinfo=option.bin", "a.tga", "b.tga", "c.tga", "d.tga", "e.pac"},
         "texforge: -texinfo= names the size table of conversions; the combine takes no limit from it\n"},
    };
    for (const auto& [arguments, errors] : cases) {
        const RunResult result = Convert(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, errors);
        // The reason goes to standard error and the usage text to standard output, so the two are
        // checked apart.
        EXPECT_NE(result.output.find("Usage:"), std::string::npos);
    }
}

TEST(ExtractEntries, WritesTheEntriesTheLookupsFindInTableOrder)
{
    TempDir dir;
    // Each record has its own filler value, so the comparison tells which one was copied. The
    // entries a and laterA differ only in the case of their names, and lookups must take the
    // first, with limit 256.
    const std::vector<uint8_t> a = Record("a.paa", 256, 1), b = Record("B.PAA", 64, 2), c = Record("c.paa", 32, 3),
                               laterA = Record("A.paa", 16, 4);
    WriteBytes(dir / "TexInfo.bin", Joined({a, b, c, laterA}));
    // Paths count by their file names; a name listed twice, a later entry of
    // a listed name and a name the table lacks add nothing.
    RunResult result = RunTexinfo(dir, {"--extract-entries", "TexInfo.bin", "b.paa", NativePath("out/sub/a.paa"),
                                        "missing.paa", "B.paa", "-o", "one.bin"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "");
    // b.paa was asked for first, but a comes first in the table and so in the extract. The second
    // record keeps its own spelling, B.PAA.
    ExpectSameBytes(ReadBytes(dir / "one.bin"), Joined({a, b}));

    // One run, many tables: the names before each -o make its table.
    result = RunTexinfo(dir, {"--extract-entries", "TexInfo.bin", "missing.paa", "-o", "none.bin", "c.paa", "-o",
                              "c.bin", "A.PAA", "c.paa", "-o", "ac.bin"});
    EXPECT_EQ(result.status, 0) << result.errors;
    // A destination whose names match nothing is still written, as an empty table, and the run
    // succeeds.
    ExpectSameBytes(ReadBytes(dir / "none.bin"), std::vector<uint8_t>());
    ExpectSameBytes(ReadBytes(dir / "c.bin"), c);
    // Names do not carry over from one -o to the next, which is why c.paa is given again for this
    // table.
    ExpectSameBytes(ReadBytes(dir / "ac.bin"), Joined({a, c}));

    // The arguments of a large build come in a file, one a line.
    const std::string lines = "TexInfo.bin\nc.paa\r\n-o\nc2.bin\n\nb.paa\n";
    WriteBytes(dir / "arguments.txt", std::vector<uint8_t>(lines.begin(), lines.end()));
    // The file supplies the table's name, one complete extract and the start of another: its last
    // name, b.paa, belongs to the -o that follows on the command line. The carriage return after
    // c.paa and the blank line must not become part of a name or an argument.
    result = RunTexinfo(dir, {"--extract-entries", "@arguments.txt", "-o", "b2.bin"});
    EXPECT_EQ(result.status, 0) << result.errors;
    ExpectSameBytes(ReadBytes(dir / "c2.bin"), c);
    ExpectSameBytes(ReadBytes(dir / "b2.bin"), b);
}

// An unchanged table is not written again, so that a build tool that goes by
// the file's time sees nothing to redo; a changed one replaces it.
TEST(ExtractEntries, AnEqualTableLeavesTheFileAlone)
{
    TempDir dir;
    WriteBytes(dir / "TexInfo.bin", Joined({Record("a.paa", 256, 0), Record("b.paa", 64, 0)}));
    const std::vector<std::string> arguments = {"--extract-entries", "TexInfo.bin", "a.paa", "-o", "a.bin"};
    ASSERT_EQ(RunTexinfo(dir, arguments).status, 0);
    // A fixed time far in the past makes a rewrite visible even when both runs fall within one
    // tick of the file system's clock.
    SetFileTime(dir / "a.bin", 1000000000);
    // The time is read back because the file clock's epoch is not that of the number above.
    // many.bin is given the same time further down and is compared with this value too.
    const auto before = std::filesystem::last_write_time(dir / "a.bin");
    // Another entry changes: the extract stays equal.
    WriteBytes(dir / "TexInfo.bin", Joined({Record("a.paa", 256, 0), Record("b.paa", 32, 0)}));
    ASSERT_EQ(RunTexinfo(dir, arguments).status, 0);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "a.bin"), before);
    // Its own entry changes: the extract is rewritten.
    WriteBytes(dir / "TexInfo.bin", Joined({Record("a.paa", 128, 0), Record("b.paa", 32, 0)}));
    ASSERT_EQ(RunTexinfo(dir, arguments).status, 0);
    EXPECT_NE(std::filesystem::last_write_time(dir / "a.bin"), before);
    ExpectSameBytes(ReadBytes(dir / "a.bin"), Record("a.paa", 128, 0));

    // A table longer than one read, changed only in its last byte.
    std::vector<std::vector<uint8_t>> records;
    std::vector<std::string> many = {"--extract-entries", "TexInfo.bin"};
    // 150 records make 6000 bytes, each with a name and a limit of its own.
    for (int i = 0; i < 150; ++i) {
        records.push_back(Record("t" + std::to_string(i) + ".paa", i, 0));
        many.push_back("t" + std::to_string(i) + ".paa");
    }
    many.insert(many.end(), {"-o", "many.bin"});
    WriteBytes(dir / "TexInfo.bin", Joined(records));
    ASSERT_EQ(RunTexinfo(dir, many).status, 0);
    SetFileTime(dir / "many.bin", 1000000000);
    ASSERT_EQ(RunTexinfo(dir, many).status, 0);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "many.bin"), before);
    // This is byte 5999 of the table, so a comparison that stops early would take the two for
    // equal and leave the old file.
    records.back()[39] = 1;
    WriteBytes(dir / "TexInfo.bin", Joined(records));
    ASSERT_EQ(RunTexinfo(dir, many).status, 0);
    ExpectSameBytes(ReadBytes(dir / "many.bin"), Joined(records));
}

TEST(ExtractEntries, DamagedTableOrWrongArgumentsFail)
{
    TempDir dir;
    WriteBytes(dir / "cut.bin", std::vector<uint8_t>(39, 0));
    RunResult result = RunTexinfo(dir, {"--extract-entries", "cut.bin", "a.paa", "-o", "a.bin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors,
              "texinfo: cut.bin: the size table ends inside a record (39 bytes, not a whole number of 40-byte "
              "records)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.bin"));
    result = RunTexinfo(dir, {"--extract-entries", "missing.bin", "a.paa", "-o", "a.bin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "texinfo: missing.bin: cannot open" NO_SUCH_FILE "\n");
    // The message names the file without the @ that marked it as a list of arguments.
    result = RunTexinfo(dir, {"--extract-entries", "@missing.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "texinfo: missing.txt: cannot open" NO_SUCH_FILE "\n");
    WriteBytes(dir / "TexInfo.bin", Record("a.paa", 64, 0));
    result = RunTexinfo(dir, {"--extract-entries", "TexInfo.bin", "a.paa", "-o", "nofolder/a.bin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors,
              "texinfo: nofolder/a.bin: cannot create a file beside the destination" NO_SUCH_PATH "\n");
    // The loop takes the list's type from its first element, so only that one is spelled out. The
    // mistakes are no -o, no names before it, no file after it, names left over, a second -o
    // without names, and --json among the arguments.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--extract-entries", "cut.bin", "a.paa"},
          {"--extract-entries", "cut.bin", "-o", "a.bin"},
          {"--extract-entries", "cut.bin", "a.paa", "-o"},
          {"--extract-entries", "cut.bin", "a.paa", "-o", "a.bin", "b.paa"},
          {"--extract-entries", "cut.bin", "a.paa", "-o", "a.bin", "-o", "b.bin"},
          {"--extract-entries", "cut.bin", "a.paa", "--json", "-o", "a.bin"}}) {
        result = RunTexinfo(dir, arguments);
        EXPECT_EQ(result.status, 1);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // cut.bin would fail the run by itself; the usage text shows that the arguments were
        // refused.
        EXPECT_EQ(result.output.rfind("usage: texinfo [--json] <file>...\n", 0), 0u) << result.output;
    }
}

} // namespace
