/*
 * Runs the texforge program inside a temporary folder and compares its exit status, its printed
 * text and the files it leaves with exact expectations. The tests share one pattern: create the
 * folder, write the sources if the case needs them, start the program through RunIn, then check
 * the result. The first tests cover arguments that are refused or only ask for information, the
 * later ones real conversions. Expected output is matched to the byte, including the missing
 * newline after each "Limit size" text.
 */
#include "CliSupport.h"

#include <gtest/gtest.h>

namespace {

// The tests compare this text whole, tabs and line ends included, so a change to the program's
// usage must be repeated here. Neighbouring literals join into one string without any separator,
// which is why each line carries its own \n.
const char* const kUsage = "Usage:\ttexforge [saveoptions] <source> [<destination>]\n"
                           "or\t texforge -combine [saveoptions] [options] <source1> <source2> <source3> <source4> "
                           "<destination>\n"
                           "\n"
                           "SaveOptions:\t-size=<n>\n"
                           "\t-best (best palette for PAC files)\n"
                           "\t-out=<folder> (write the textures into folder)\n"
                           "\t-force (convert even when up to date)\n"
                           "\n"
                           "Options:\t-xborder=<bordersize> (0<bordersize<0.5, default 0.125)\n"
                           "\t-yborder=<bordersize>\n"
                           "\t-mask=<maskname>\n"
                           "\t-water=<watername>\n";

// What --help adds to the usage.
const char* const kHelp =
    "\n"
    "Sources:\t.tga .gif .png .jpg .jpeg .pac .paa\n"
    "Destinations:\t.paa .pac .tga .png\n"
    "\n"
    "More options:\t-format=pac|paa (the format of every destination texforge names)\n"
    "\t-plan (print what a run would do, one JSON object a line, and convert nothing)\n"
    "\t-texinfo=<file> (the size table TexInfo.bin to use, instead of the one the\n"
    "\tmachine setting names)\n"
    "\n"
    "Folders:\ta <source> that is a folder converts every .tga, .gif, .png, .jpg and\n"
    "\t.jpeg of its tree (a .pac too with -format=paa); textures that are up to date are\n"
    "\tskipped\n"
    "Patterns:\t\"textures/*.tga\" converts the files and folders that match\n"
    "\t(* and ? as on Windows; quote the pattern in a POSIX shell)\n"
    "\n"
    "Environment:\tTEXFORGE_THREADS=<n> (conversions at once, 1 to 256; default: one per\n"
    "\tprocessor the run may use)\n"
    "\tTEXFORGE_MEMORY=<size> (memory budget such as 512M or 4G; default: half the\n"
    "\tphysical memory)\n"
    "\tTEXFORGE_TEXINFO=<file> (the size table to use when -texinfo= is not given)\n"
    "\tTEXFORGE_REGISTRY=<file> (not on Windows: the registry export naming the\n"
    "\tTexInfo.bin folder; default /etc/texforge/registry.reg)\n"
    "\n"
    "Exit status:\t0 every conversion succeeded or was up to date\n"
    "\t1 a conversion failed, or the arguments were wrong\n";

// The heading appears even when there is nothing to list below it, and an empty command line
// counts as a mistake with status 1.
TEST(CommandLine, NoArgumentsPrintsTheUsage)
{
    TempDir dir;
    const RunResult result = RunIn(dir, {});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, std::string("Arguments used:\n") + kUsage);
}

TEST(CommandLine, WrongArgumentCountsAndUnknownOptionsPrintTheUsage)
{
    TempDir dir;
    // In order: three plain names where at most two are allowed, -combine with four names so that
    // the destination is lacking, -combine with six names where five are expected, an option that
    // does not exist, and an option with no source at all.
    const std::vector<std::vector<std::string>> cases = {
        {"a.tga", "b.tga", "c.tga"},
        {"-COMBINE", "a", "b", "c", "d"},
        {"-combine", "a", "b", "c", "d", "e", "f"},
        {"a.tga", "-colour=3"},
        {"-size=64"},
    };
    for (const auto& arguments : cases) {
        const RunResult result = RunIn(dir, arguments);
        EXPECT_EQ(result.status, 1);
        // Rebuilds the list the program prints ahead of the usage, one quoted argument a line in
        // the order given. For the last case it is "Arguments used:\n'-size=64'\n".
        std::string listed = "Arguments used:\n";
        for (const std::string& argument : arguments)
            listed += "'" + argument + "'\n";
        // Naming the case by arguments[0] relies on every list above having at least one entry.
        EXPECT_EQ(result.output, listed + kUsage) << arguments[0];
    }
}

TEST(CommandLine, HelpPrintsTheUsageAndVersionTheVersion)
{
    TempDir dir;
    for (const char* help : {"--help", "-h", "/?", "-H"}) {
        // The help option stands between two names of files that do not exist, so it must win over
        // the conversion wherever it appears. Unlike the usage after a mistake, this ends with
        // status 0.
        const RunResult result = RunIn(dir, {"a.tga", help, "b.tga"});
        EXPECT_EQ(result.status, 0) << help;
        EXPECT_EQ(result.output, std::string("Arguments used:\n'a.tga'\n'") + help + "'\n'b.tga'\n" + kUsage +
                                     kHelp)
            << help;
    }
    const RunResult version = RunIn(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // TEXFORGE_EXPECTED_VERSION has to be a string literal, since it is joined to its neighbours
    // at compile time. The version is printed alone, without the list of arguments.
    EXPECT_EQ(version.output, "texforge " TEXFORGE_EXPECTED_VERSION "\n");
    // An unknown option that begins like --version gets the plain usage with status 1, not the
    // help text.
    const RunResult other = RunIn(dir, {"--verbose"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.output, std::string("Arguments used:\n'--verbose'\n") + kUsage);
}

TEST(CommandLine, OptionsIgnoreCaseAndAcceptEitherPrefix)
{
    TempDir dir;
    WriteBytes(dir / "big.tga", MakeFlatTga32(600, 600, 0xFF336699));
    const RunResult result = RunIn(dir, {"/Size=64", "-MASK=bank.tga", "big.tga", "out.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    // The limit text says 1024 although /Size=64 was given, so the effect of that option shows
    // only in the size of the written picture. The limit text ends without a newline, hence
    // "1024big.tga".
    EXPECT_EQ(result.output, "Bank bank.tga\nLimit size of out.tga to 1024big.tga\n");
    // 600 -> 300 -> 150 -> 75, which cannot be halved again.
    EXPECT_EQ(TgaSize(dir / "out.tga"), std::make_pair(75, 75));
}

TEST(CommandLine, AbsolutePathsAreNotTakenForOptions)
{
    TempDir dir;
    WriteBytes(dir / "big.tga", MakeFlatTga32(64, 64, 0xFF336699));
    // On POSIX an absolute path starts with the same slash as /size=32, so the two must be told
    // apart. The result shows both readings at once: the paths were opened, and 64 was halved once
    // to 32.
    const RunResult result = RunIn(dir, {"/size=32", dir / "big.tga", dir / "out.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(TgaSize(dir / "out.tga"), std::make_pair(32, 32));
}

TEST(CommandLine, SizeWithoutDigitsMeansNoReduction)
{
    TempDir dir;
    WriteBytes(dir / "big.tga", MakeFlatTga32(64, 64, 0xFF336699));
    // A value that is no number is not a mistake: the run succeeds and the picture keeps its 64 x
    // 64 texels.
    const RunResult result = RunIn(dir, {"-size=abc", "big.tga", "out.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(TgaSize(dir / "out.tga"), std::make_pair(64, 64));
}

TEST(CommandLine, AspectLimitStretchesShortEdges)
{
    TempDir dir;
    WriteBytes(dir / "strip.tga", MakeFlatTga32(256, 4, 0xFF336699));
    ASSERT_EQ(RunIn(dir, {"strip.tga", "out.tga"}).status, 0);
    // The source is 64 times as wide as it is high. The short edge grows from 4 to 32, which
    // brings the ratio down to 256 / 32 = 8, while the long edge stays as it was.
    EXPECT_EQ(TgaSize(dir / "out.tga"), std::make_pair(256, 32));
}

// A TGA destination that exists is never written from a TGA source (see
// DestinationCheckTest), so the time test is shown on a PAA destination.
TEST(CommandLine, UpToDateDestinationIsSkippedAndOlderOneOverwritten)
{
    TempDir dir;
    WriteBytes(dir / "src.tga", MakeFlatTga32(8, 8, 0xFF336699));
    // These three bytes are no valid texture, so a size of 3 after the run proves that the file
    // was left alone.
    WriteBytes(dir / "out.paa", {1, 2, 3});
    // The times are set after both files are written, because writing would change them again.
    // Equal times count as up to date.
    SetFileTime(dir / "src.tga", 1000000000);
    SetFileTime(dir / "out.paa", 1000000000);
    RunResult result = RunIn(dir, {"src.tga", "out.paa"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Limit size of out.paa to 1024");
    EXPECT_EQ(ReadBytes(dir / "out.paa").size(), 3u);

    // One second older than the source is enough for the destination to be written again, and the
    // output then gains an Overwrite line.
    SetFileTime(dir / "out.paa", 999999999);
    result = RunIn(dir, {"src.tga", "out.paa"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Limit size of out.paa to 1024Overwrite src.tga->out.paa\nsrc.tga\n");
    EXPECT_GT(ReadBytes(dir / "out.paa").size(), 3u);
}

// A source that is not there has failed, whether or not a destination is
// given; it is not an up-to-date texture.
TEST(CommandLine, MissingSourcesFail)
{
    TempDir dir;
    RunResult result = RunIn(dir, {"typo.tga", "out.paa"});
    EXPECT_EQ(result.status, 1);
    // Here the Error text follows the limit text directly. A source that exists but fails to
    // convert has its name printed in between.
    EXPECT_EQ(result.output, "Limit size of out.paa to 1024Error typo.tga->out.paa\n");
    EXPECT_EQ(result.errors, "texforge: typo.tga: cannot open" NO_SUCH_FILE "\n");

    // Alone, a path that is neither file nor folder is scanned as before, and fails.
    result = RunIn(dir, {"nosuch.tga"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Scanning folder nosuch.tga\n");
    EXPECT_EQ(result.errors, "texforge: nosuch.tga: cannot open" NO_SUCH_PATH "\n");

    // A numbered name whose file and first frame are both missing.
    result = RunIn(dir, {"water.00.tga", "out.00.paa"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Limit size of out.00.paa to 1024Error water.00.tga->out.00.paa\n");
}

TEST(CommandLine, TransparentSourceConvertsWhenItsDestinationIsMissing)
{
    TempDir dir;
    // The source is a keyword, not a file. It yields an 8 x 8 picture, so the 64 pixels expected
    // below are all zero.
    RunResult result = RunIn(dir, {"#transparent#", "blank.tga"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Limit size of blank.tga to 1024#transparent#\n");
    const WrittenTga blank = ReadTga32(dir / "blank.tga");
    EXPECT_EQ(blank.width, 8);
    EXPECT_EQ(blank.pixels, std::vector<uint32_t>(64, 0));

    WriteBytes(dir / "blank.tga", {1, 2, 3});
    // The keyword ignores case too. With a destination already in place nothing is converted, even
    // though its three bytes are no picture.
    result = RunIn(dir, {"#TRANSPARENT#", "blank.tga"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Limit size of blank.tga to 1024");
    EXPECT_EQ(ReadBytes(dir / "blank.tga").size(), 3u);
}

TEST(CommandLine, FailedConversionsPrintTheErrorLineAndExitWithOne)
{
    TempDir dir;
    WriteBytes(dir / "src.bmp", {1, 2, 3});
    WriteBytes(dir / "empty.tga", MakeTga32(0, 0, {}));
    WriteBytes(dir / "bad.tga", {0, 0, 2});
    // One source has an extension that is not read, one has no width or height, and one ends after
    // three bytes of its header.
    const std::pair<const char*, const char*> cases[] = {
        {"src.bmp", "out.tga"}, {"empty.tga", "out.tga"}, {"bad.tga", "out.tga"}};
    for (const auto& c : cases) {
        const RunResult result = RunIn(dir, {c.first, c.second});
        EXPECT_EQ(result.status, 1) << c.first;
        EXPECT_EQ(result.output,
                  std::string("Limit size of out.tga to 1024") + c.first + "\nError " + c.first + "->out.tga\n");
        // The three cases share out.tga, so a file left by one failure would also change what the
        // next case meets.
        EXPECT_FALSE(FileExists(dir / "out.tga"));
    }
}

} // namespace
