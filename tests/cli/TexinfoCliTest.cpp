/*
 * Runs the texinfo program on small files and checks its standard output, standard error and exit
 * status, in the text form and the JSON form. Each test fills a temporary folder of its own and
 * calls RunTexinfo, which starts the program inside that folder, so the names in the expected text
 * are the short ones given as arguments. Output is compared whole where the files fix every byte
 * of it, and by its start or by fragments where packed sizes or colours are left open. One
 * unreadable or damaged file makes the exit status 1, but the other files of the same run are
 * still described.
 */
#include "InspectorFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

// The texinfo program: its output forms are read by scripts, so the exact
// text of a small file is pinned down here.

namespace {

// The program starts with dir as its working folder: arguments are relative names, and the output
// repeats them without the temporary path.
RunResult RunTexinfo(const TempDir& dir, const std::vector<std::string>& arguments)
{
    return RunProgram(TEXINFO_EXE, arguments, dir.Path());
}

// What texinfo prints for RunLengthPac() saved as name.
std::string RunLengthPacText(const std::string& name)
{
    // Only the name varies. An RLE level ends at "unpacks", with no word on a checksum; the JSON
    // form says "none" for the same levels.
    return name + ": PAC palettised, palette 3, average colour 0x04030201, 2 levels\n"
                  "  level 0: 8x6, 6 bytes RLE, unpacks\n"
                  "  level 1: 4x3, 10 bytes RLE, unpacks\n";
}

TEST(TexinfoCli, PrintsAHeadingAndOneLinePerLevel)
{
    TempDir dir;
    WriteBytes(dir / "runs.pac", RunLengthPac());
    SaveColourful(dir / "colour.paa");
    const RunResult run = RunTexinfo(dir, {"runs.pac", "colour.paa"});
    // Descriptions come in the order of the arguments, so the fixed text of runs.pac can be cut
    // off the front and the rest checked by itself.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const std::string runs = RunLengthPacText("runs.pac");
    EXPECT_EQ(run.output.substr(0, runs.size()), runs);
    const std::string rest = run.output.substr(runs.size());
    // rfind with position 0 can match at the very start only, so this is a "starts with" check.
    // The colour's digits are left open.
    EXPECT_EQ(rest.rfind("colour.paa: PAA ARGB 4:4:4:4, palette 0, average colour 0x", 0), 0u) << rest;
    EXPECT_NE(rest.find(", 5 levels\n  level 0: 64x32, "), std::string::npos) << rest;
    // The fragment runs from the end of level 3's line into level 4's: 64x32 halved four times is
    // 4x2, the last of the 5 levels.
    EXPECT_NE(rest.find(" bytes LZSS, unpacks, checksum holds\n  level 4: 4x2, "), std::string::npos) << rest;
}

TEST(TexinfoCli, DamagedFileGivesItsLevelOnStandardErrorAndExitStatus1)
{
    TempDir dir;
    SaveColourful(dir / "good.pac");
    Bytes bytes = ReadBytes(dir / "good.pac");
    // end is one past the level's last byte, so this flips a single bit in the last byte of level
    // 2. The checks below expect the damage to be reported for that level as a checksum that does
    // not match.
    bytes[LevelPlaces(bytes, true)[2].end - 1] ^= 0x20;
    WriteBytes(dir / "bad.pac", bytes);

    // The damaged file comes first, so that the description of good.pac shows the run going on
    // after a failure.
    const RunResult text = RunTexinfo(dir, {"bad.pac", "good.pac"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.errors, "texinfo: bad.pac: level 2: the checksum does not match\n");
    // Level 2 is the picture halved twice, 64x32 to 16x8. Its line is still printed, with the
    // damage in place of "unpacks", and standard error repeats the reason with the file's name.
    EXPECT_NE(text.output.find("  level 2: 16x8, "), std::string::npos) << text.output;
    EXPECT_NE(text.output.find(" bytes LZSS, damaged: the checksum does not match\n"), std::string::npos);
    EXPECT_NE(text.output.find("good.pac: PAC palettised"), std::string::npos);

    const RunResult json = RunTexinfo(dir, {"--json", "bad.pac", "missing.paa"});
    EXPECT_EQ(json.status, 1);
    // A file that cannot be opened is named with the system's reason.
    EXPECT_EQ(json.errors, "texinfo: bad.pac: level 2: the checksum does not match\n"
                           "texinfo: missing.paa: cannot open" NO_SUCH_FILE "\n");
    EXPECT_EQ(json.output.rfind("[\n  {\"file\": \"bad.pac\", \"format\": \"PAC\", \"layout\": \"palettised\", ", 0),
              0u)
        << json.output;
    // A level whose checksum fails counts as one that does not unpack, so both fields change
    // together.
    EXPECT_NE(json.output.find("\"coding\": \"LZSS\", \"unpacks\": false, \"checksum\": \"fails\", "
                               "\"damage\": \"the checksum does not match\"}"),
              std::string::npos);
    // A file that cannot be opened still gets an entry with the same keys, so a script finds one
    // object per file. The format can come only from the name's ending here, the unknown values
    // are null, and the system's reason goes to standard error alone. The fragment also holds the
    // closing bracket, so the array is complete despite the failures.
    EXPECT_NE(json.output.find("{\"file\": \"missing.paa\", \"format\": \"PAA\", \"layout\": null, \"palette\": 0, "
                               "\"averageColour\": null, \"damaged\": true, \"damage\": \"cannot be opened\", "
                               "\"levels\": []}\n]\n"),
              std::string::npos)
        << json.output;
}

TEST(TexinfoCli, JsonFormOfASmallFile)
{
    TempDir dir;
    WriteBytes(dir / "runs.pac", RunLengthPac());
    const RunResult run = RunTexinfo(dir, {"--json", "runs.pac"});
    EXPECT_EQ(run.status, 0);
    // The whole text is pinned, spaces and line breaks included: a change of layout fails here
    // even if the JSON means the same.
    EXPECT_EQ(run.output,
              "[\n"
              "  {\"file\": \"runs.pac\", \"format\": \"PAC\", \"layout\": \"palettised\", \"palette\": 3, "
              "\"averageColour\": \"0x04030201\", \"damaged\": false, \"damage\": null, \"levels\": [\n"
              "    {\"width\": 8, \"height\": 6, \"packedSize\": 6, \"coding\": \"RLE\", \"unpacks\": true, "
              "\"checksum\": \"none\", \"damage\": null},\n"
              "    {\"width\": 4, \"height\": 3, \"packedSize\": 10, \"coding\": \"RLE\", \"unpacks\": true, "
              "\"checksum\": \"none\", \"damage\": null}\n"
              "  ]}\n"
              "]\n");
}

TEST(TexinfoCli, AFileThatCannotBeOpenedGetsItsReasonAndNoDescription)
{
    TempDir dir;
    const RunResult run = RunTexinfo(dir, {"nosuch.paa"});
    EXPECT_EQ(run.status, 1);
    // In the text form standard output stays empty for such a file, while the JSON form keeps an
    // entry for it.
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "texinfo: nosuch.paa: cannot open" NO_SUCH_FILE "\n");
}

TEST(TexinfoCli, HelpAndVersionSucceed)
{
    TempDir dir;
    for (const char* help : {"--help", "-h"}) {
        const RunResult run = RunTexinfo(dir, {help});
        EXPECT_EQ(run.status, 0) << help;
        // Only the first line of the help is fixed; what follows it may change freely.
        EXPECT_EQ(run.output.rfind("usage: texinfo [--json] <file>...\n", 0), 0u) << run.output;
    }
    const RunResult version = RunTexinfo(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "texinfo " TEXFORGE_EXPECTED_VERSION "\n");
}

TEST(TexinfoCli, WrongArgumentsPrintTheUsage)
{
    TempDir dir;
    // No argument at all, and a misspelt option before a file name. The first element spells out
    // its type because the list's element type is deduced from it; the second, a bare braced list,
    // gives none.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--jsn", "x.pac"}}) {
        const RunResult run = RunTexinfo(dir, arguments);
        EXPECT_EQ(run.status, 1);
        // The usage goes to standard output as with --help; the exit status of 1 tells the two
        // apart.
        EXPECT_EQ(run.output.rfind("usage: texinfo [--json] <file>...\n", 0), 0u) << run.output;
    }
}

// Windows shells hand a pattern to the program as it stands: texinfo expands
// the file-name part itself, to the files (not folders) that match, in the
// folder scan's order, and names a pattern that matches nothing. Elsewhere the
// shell has expanded patterns already, and '*' is a character of a name.
TEST(TexinfoCli, PatternArgumentsAreExpandedOnlyOnWindows)
{
    TempDir dir;
    WriteBytes(dir / "b.pac", RunLengthPac());
    WriteBytes(dir / "A.pac", RunLengthPac());
    WriteBytes(dir / "sub/c1.pac", RunLengthPac());
    // A folder whose name fits the pattern, which the expansion has to leave out.
    std::filesystem::create_directory(dir / "folder.pac");
#ifdef _WIN32
    // (The test's runner turns each '/' of an argument into the backslash, and
    // each backslash of the output back into '/'.)
    const RunResult run = RunTexinfo(dir, {"*.PAC", "none*.paa", "sub/c?.pac"});
    // One pattern without a match is enough for status 1, though the files of the other two are
    // described.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "texinfo: none*.paa: no file matches\n");
    // The pattern *.PAC finds names ending in .pac, so letter case does not count, and A.pac comes
    // before b.pac.
    EXPECT_EQ(run.output, RunLengthPacText("A.pac") + RunLengthPacText("b.pac") + RunLengthPacText("sub/c1.pac"));

    const RunResult none = RunTexinfo(dir, {"--json", "none*.paa"});
    EXPECT_EQ(none.status, 1);
    // With nothing to describe, the JSON form still prints a valid, empty array.
    EXPECT_EQ(none.output, "[]\n");
    EXPECT_EQ(none.errors, "texinfo: none*.paa: no file matches\n");
#else
    // A file really named *.pac: if texinfo expanded the argument, A.pac and b.pac would be
    // described as well.
    WriteBytes(dir / "*.pac", RunLengthPac());
    const RunResult run = RunTexinfo(dir, {"*.pac"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, RunLengthPacText("*.pac"));
#endif
}

// File names are bytes: JSON output stays valid UTF-8 whatever they hold.
// Well-formed sequences pass; every other byte becomes U+FFFD.
TEST(TexinfoCli, JsonNamesAreAlwaysValidUtf8)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: file names of any bytes";
#endif
    TempDir dir;
    // Each pair is the name given and the name expected in the JSON. Every stray byte is replaced
    // by itself: the two bytes E2 82 give two U+FFFD, and the three of an encoded surrogate give
    // three. A quote is valid UTF-8 but would end the JSON string, so it is escaped instead.
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9.paa", "caf\xC3\xA9.paa"},                         // UTF-8 stays
        {"latin\xE9.paa", "latin\xEF\xBF\xBD.paa"},                      // a Latin-1 byte
        {"over\xC0\xAF.paa", "over\xEF\xBF\xBD\xEF\xBF\xBD.paa"},        // an overlong '/'
        {"half\xE2\x82.paa", "half\xEF\xBF\xBD\xEF\xBF\xBD.paa"},        // a sequence cut short
        {"surrogate\xED\xA0\x80.paa", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.paa"},
        {"quote\".paa", "quote\\\".paa"},
    };
    for (const auto& [name, shown] : cases) {
        const RunResult json = RunTexinfo(dir, {"--json", name});
        // None of these files is created: the entry for a file that cannot be opened carries the
        // name too, and its status is 1.
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(json.output.rfind("[\n  {\"file\": \"" + shown + "\", \"format\": \"PAA\"", 0), 0u) << json.output;
    }
}

} // namespace

namespace {

// PNG and JPEG files: size, colour type and depth or components, interlacing
// or progression; a damaged one named with its reason.
TEST(TexinfoCli, DescribesPngAndJpegFiles)
{
    TempDir dir;
    const std::string fixtures = TEXFORGE_FIXTURES;
    WriteBytes(dir / "leaf.png", ReadBytes(fixtures + "/png/im-rgba16-interlaced.png"));
    WriteBytes(dir / "bark.jpg", ReadBytes(fixtures + "/jpeg/progressive.jpg"));
    WriteBytes(dir / "cut.jpg", ReadBytes(fixtures + "/jpeg/hostile/truncated-scan.jpg"));

    const RunResult text = RunTexinfo(dir, {"leaf.png", "bark.jpg"});
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(text.output, "leaf.png: PNG RGBA, 16 bits per sample, interlaced, palette 0, no average colour, 1 level\n"
                           "  level 0: 20x12, deflate, unpacks\n"
                           "bark.jpg: JPEG colour, 3 components, progressive, palette 0, no average colour, 1 level\n"
                           "  level 0: 32x24, DCT, unpacks\n");

    const RunResult json = RunTexinfo(dir, {"--json", "cut.jpg"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.errors, "texinfo: cut.jpg: the file ends inside the JPEG scan data\n");
    // The layout is known although the picture is not, since the frame header comes before the
    // scan data that is cut short. The levels stay empty, and the reason is the same as on
    // standard error.
    EXPECT_EQ(json.output, "[\n  {\"file\": \"cut.jpg\", \"format\": \"JPEG\", \"layout\": \"colour, 3 components, "
                           "baseline\", \"palette\": 0, \"averageColour\": null, \"damaged\": true, \"damage\": "
                           "\"the file ends inside the JPEG scan data\", \"levels\": []}\n]\n");
}

// The files whose decoding would cost seconds or gigabytes are judged before
// the codec runs, for texinfo as for the converter.
TEST(TexinfoCli, CostlyJpegAndPngFilesAreDamagedAtOnce)
{
    TempDir dir;
    const std::pair<const char*, const char*> copies[] = {{"work.jpg", "jpeg/hostile/arithmetic-scan-work.jpg"},
                                                          {"hidden.jpg", "jpeg/hostile/hidden-frame-501-scans.jpg"},
                                                          {"wide.png", "png/hostile/wide-16777216.png"}};
    for (const auto& copy : copies)
        WriteBytes(dir / copy.first, ReadBytes(std::string(TEXFORGE_FIXTURES) + "/" + copy.second));
    const RunResult run = RunTexinfo(dir, {"work.jpg", "hidden.jpg", "wide.png"});
    EXPECT_EQ(run.status, 1);
    // The three reasons are a total of work (about 11,700 blocks for each byte of the file), a
    // number of scans and a picture size. The size allowed is 2^28 texels, while wide.png claims
    // 2^24 x 2^21 = 2^45.
    EXPECT_EQ(run.errors,
              "texinfo: work.jpg: the JPEG file's 130 scans would take too long to decode (49283072 blocks in 4215 "
              "bytes)\n"
              "texinfo: hidden.jpg: the progressive JPEG file has more than 500 scans\n"
              "texinfo: wide.png: the picture would grow to 16777216 x 2097152 texels, more than 16384 x 16384\n");
    // 32 MiB for the whole run: even at one byte a texel, wide.png would need 32 TiB, so its
    // picture cannot have been allocated and filled.
    EXPECT_LT(run.peakKilobytes, 32 * 1024);
}

} // namespace
