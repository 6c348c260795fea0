// The options beyond the size limit: -out= and -force, and the reasons given
// for what the command line cannot use.

#include "CliSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs texforge with -out=, -format= and -force and with arguments it must refuse or warn about,
// then checks status, output, messages and the files left behind. Each test works in its own
// temporary folder, often with several runs in a row, where later runs depend on the files and
// times of earlier ones. The output shows what happened: a limit message alone means that nothing
// was converted, while a source name after it means a conversion was started. Refused command
// lines print "Arguments used:" first and exit with 1.
TEST(RunOptions, OutWritesTheScannedTreeIntoAnotherFolder)
{
    TempDir dir;
    WriteBytes(dir / "art/a.tga", MakeFlatTga32(8, 8, 0xFF112233));
    WriteBytes(dir / "art/sub/deeper/b.tga", MakeFlatTga32(8, 8, 0xFF445566));
    WriteBytes(dir / "art/sub/c.gif", MakeFlatGif(4, 4));
    // The option is matched in any case. The scanned folder's own name is dropped from the
    // destinations, so art/sub/c.gif lands in built/textures/sub/c.pac.
    const RunResult result = RunIn(dir, {"-OUT=built/textures", "art"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(NamesIn(dir / "built/textures"), (std::vector<std::string>{"a.paa", "sub"}));
    EXPECT_EQ(NamesIn(dir / "built/textures/sub"), (std::vector<std::string>{"c.pac", "deeper"}));
    EXPECT_EQ(NamesIn(dir / "built/textures/sub/deeper"), (std::vector<std::string>{"b.paa"}));
    // Nothing may be written beside the sources.
    EXPECT_EQ(NamesIn(dir / "art/sub/deeper"), (std::vector<std::string>{"b.tga"}));
    EXPECT_NE(result.output.find("Limit size of built/textures/sub/deeper/b.paa to 1024art/sub/deeper/b.tga\n"),
              std::string::npos)
        << result.output;

    // A single file goes straight into the folder; a second run finds it up to date.
    ASSERT_EQ(RunIn(dir, {"-out=single", "art/sub/deeper/b.tga"}).status, 0);
    // For a file named directly its folders are dropped too: art/sub/deeper/b.tga becomes
    // single/b.paa.
    EXPECT_EQ(NamesIn(dir / "single"), (std::vector<std::string>{"b.paa"}));
    EXPECT_EQ(RunIn(dir, {"-out=single", "art/sub/deeper/b.tga"}).output, "Limit size of single/b.paa to 1024");
}

TEST(RunOptions, OutInsideTheScannedTreeIsNotScanned)
{
    TempDir dir;
    WriteBytes(dir / "art/a.tga", MakeFlatTga32(8, 8, 0xFF112233));
    // In place a PAC would be its own destination. With -out= it has to be converted into the
    // other folder, and an empty one cannot be read.
    WriteBytes(dir / "art/rock.pac", {});
    ASSERT_EQ(RunIn(dir, {"art", "-out=art/built"}).status, 1); // the empty PAC fails
    // The failed PAC leaves no file behind, and a.paa is there in spite of the failure.
    EXPECT_EQ(NamesIn(dir / "art/built"), (std::vector<std::string>{"a.paa"}));
    const RunResult again = RunIn(dir, {"-out=art/built", "art/a.tga"});
    EXPECT_EQ(again.output, "Limit size of art/built/a.paa to 1024");
}

TEST(RunOptions, OutWithAnExplicitDestinationIsAUsageError)
{
    TempDir dir;
    const RunResult result = RunIn(dir, {"-out=x", "a.tga", "b.paa"});
    EXPECT_EQ(result.status, 1);
    // rfind with position 0 tests for a prefix: it gives 0 if the output starts with the text and
    // npos otherwise.
    EXPECT_EQ(result.output.rfind("Arguments used:\n", 0), 0u);
    EXPECT_NE(result.errors.find("-out="), std::string::npos);
}

// An empty -out= is most often a variable never set: it is refused, with a
// destination named outright too, and nothing is written in place.
TEST(RunOptions, AnEmptyOutIsAUsageError)
{
    TempDir dir;
    WriteBytes(dir / "art/a.tga", MakeFlatTga32(8, 8, 0xFF112233));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-out=", "art"}, std::vector<std::string>{"-out=", "art/a.tga", "b.paa"}}) {
        const RunResult result = RunIn(dir, arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output.rfind("Arguments used:\n", 0), 0u);
        EXPECT_EQ(result.errors, "texforge: -out=: the option needs a folder\n");
    }
    EXPECT_EQ(NamesIn(dir / "art"), (std::vector<std::string>{"a.tga"}));
    EXPECT_FALSE(FileExists(dir / "b.paa"));
}

// -format= chooses the format wherever texforge names the destination: the
// up-to-date test, collisions and -out= follow the chosen name.
TEST(RunOptions, FormatChoosesTheDestinationsOfScansSingleFilesAndAnimations)
{
    TempDir dir;
    WriteBytes(dir / "art/sky.tga", MakeFlatTga32(8, 8, 0xFF112233));
    WriteBytes(dir / "art/sub/rock.tga", MakeFlatTga32(8, 8, 0xFF445566));
    WriteBytes(dir / "art/icon.gif", MakeFlatGif(4, 4));
    // Without the option sky.tga and rock.tga would become PAA files. The capitals check that the
    // value, too, is matched in any case.
    const RunResult pac = RunIn(dir, {"-format=PAC", "art"});
    EXPECT_EQ(pac.status, 0) << pac.errors;
    EXPECT_EQ(pac.output, "Scanning folder art\n"
                          "Limit size of art/icon.pac to 1024art/icon.gif\n"
                          "Limit size of art/sky.pac to 1024art/sky.tga\n"
                          "Scanning folder art/sub\n"
                          "Limit size of art/sub/rock.pac to 1024art/sub/rock.tga\n");
    // The first run left three PACs beside their sources, so this scan meets each destination
    // twice: once from the picture and once from the PAC itself. Neither converts, which gives two
    // limit messages in a row.
    const RunResult again = RunIn(dir, {"-format=pac", "art"});
    EXPECT_EQ(again.status, 0);
    // Up to date, and each PAC, found too, is its own destination.
    EXPECT_EQ(again.output, "Scanning folder art\n"
                            "Limit size of art/icon.pac to 1024Limit size of art/icon.pac to 1024"
                            "Limit size of art/sky.pac to 1024Limit size of art/sky.pac to 1024"
                            "Scanning folder art/sub\n"
                            "Limit size of art/sub/rock.pac to 1024Limit size of art/sub/rock.pac to 1024");

    // As PAA the scanned PACs are sources too, and the pictures beside them
    // take the destination first.
    const RunResult paa = RunIn(dir, {"-format=paa", "-out=built", "art"});
    // Passing over the three PACs is a warning, not a failure, so the status stays 0.
    EXPECT_EQ(paa.status, 0) << paa.errors;
    EXPECT_EQ(NamesIn(dir / "built"), (std::vector<std::string>{"icon.paa", "sky.paa", "sub"}));
    EXPECT_EQ(paa.errors, "texforge: warning: art/icon.pac is not converted: art/icon.gif converts to built/icon.paa\n"
                          "texforge: warning: art/sky.pac is not converted: art/sky.tga converts to built/sky.paa\n"
                          "texforge: warning: art/sub/rock.pac is not converted: art/sub/rock.tga converts to "
                          "built/sub/rock.paa\n");

    WriteBytes(dir / "anim/w.00.tga", MakeFlatTga32(8, 8, 0xFF112233));
    WriteBytes(dir / "anim/w.01.tga", MakeFlatTga32(8, 8, 0xFF112233));
    // Naming frame 00 brings in frame 01, and the chosen format applies to both.
    EXPECT_EQ(RunIn(dir, {"-format=pac", "anim/w.00.tga"}).status, 0);
    EXPECT_EQ(NamesIn(dir / "anim"), (std::vector<std::string>{"w.00.pac", "w.00.tga", "w.01.pac", "w.01.tga"}));

    // Two different mistakes: a format that is not accepted, and an accepted one next to a
    // destination that already names its own. Both must mention the option.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"-format=dds", "art"}, std::vector<std::string>{"-format=pac", "a.tga", "b.paa"}}) {
        const RunResult refused = RunIn(dir, wrong);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.output.rfind("Arguments used:\n", 0), 0u);
        EXPECT_NE(refused.errors.find("-format="), std::string::npos) << refused.errors;
    }
}

TEST(RunOptions, ForceConvertsAnUpToDateDestination)
{
    TempDir dir;
    WriteBytes(dir / "a.tga", MakeFlatTga32(8, 8, 0xFF112233));
    WriteBytes(dir / "a.paa", {1, 2, 3});
    // The texture is 100,000,000 seconds newer than its source. Its three bytes are no real
    // texture, but the plain run below goes by the times and leaves it alone.
    SetFileTime(dir / "a.tga", 1000000000);
    SetFileTime(dir / "a.paa", 1100000000);
    EXPECT_EQ(RunIn(dir, {"a.tga"}).output, "Limit size of a.paa to 1024");
    // A slash may introduce an option as well as a dash. The output gains an Overwrite line, since
    // the destination exists.
    const RunResult forced = RunIn(dir, {"/FORCE", "a.tga"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.output, "Limit size of a.paa to 1024Overwrite a.tga->a.paa\na.tga\n");
    EXPECT_GT(ReadBytes(dir / "a.paa").size(), 3u);
}

// The second is as fine as the file system keeps: a source saved a fraction
// of a second after its texture converts again.
TEST(RunOptions, ASourceChangedWithinTheSameSecondConvertsAgain)
{
    TempDir dir;
    WriteBytes(dir / "a.tga", MakeFlatTga32(8, 8, 0xFF112233));
    WriteBytes(dir / "a.paa", {1, 2, 3});
    // Both times share the whole second 1000000000 and differ in the fraction, 0.1 against 0.3. A
    // comparison of whole seconds would call them equal and skip the source.
    SetFileTime(dir / "a.paa", 1000000000, 100000000);
    SetFileTime(dir / "a.tga", 1000000000, 300000000);
    const RunResult result = RunIn(dir, {"a.tga"});
    EXPECT_EQ(result.output, "Limit size of a.paa to 1024Overwrite a.tga->a.paa\na.tga\n");
    // As new as its source is still up to date.
    SetFileTime(dir / "a.paa", 1000000000, 300000000);
    // The run above rewrote a.paa, so its time had to be set again, now to exactly that of the
    // source.
    EXPECT_EQ(RunIn(dir, {"a.tga"}).output, "Limit size of a.paa to 1024");
}

TEST(RunOptions, UnknownOptionsAndValuesThatAreNoNumbersAreNamed)
{
    TempDir dir;
    // x.tga does not exist yet, and the one error is about the option: the command line is refused
    // before the source is opened.
    const RunResult unknown = RunIn(dir, {"-sise=64", "x.tga"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.errors, "texforge: unknown option -sise=64\n");
    // Just the start of the output is compared, up to "Usage:", so the help text can change
    // without touching this test.
    EXPECT_EQ(unknown.output.rfind("Arguments used:\n'-sise=64'\n'x.tga'\nUsage:", 0), 0u);

    WriteBytes(dir / "x.tga", MakeFlatTga32(64, 64, 0xFF112233));
    // Values that cannot be used in full are warnings, unlike an unknown option: the conversion
    // goes on and the status is 0. The warnings come in the order of the arguments, and 0.2x
    // counts as 0.2.
    const RunResult values = RunIn(dir, {"-size=abc", "-xborder=0.2x", "/size=0", "x.tga", "x.paa"});
    EXPECT_EQ(values.status, 0);
    EXPECT_EQ(values.errors, "texforge: warning: -size=abc: the value is not a number; it counts as 0\n"
                             "texforge: warning: -xborder=0.2x: the value is not a number; it counts as its "
                             "leading number\n"
                             "texforge: warning: /size=0: a size of 1 or less means no size limit\n");
}

TEST(RunOptions, TheAnimationSyntaxErrorSaysWhatIsWrong)
{
    TempDir dir;
    // A single frame is enough: the number in the name makes it an animation, even with no
    // water.01.tga beside it.
    WriteBytes(dir / "water.00.tga", MakeFlatTga32(8, 8, 0xFF112233));
    const RunResult result = RunIn(dir, {"water.00.tga", "water.paa"});
    EXPECT_EQ(result.status, 1);
    // The short message goes to the output right after the limit message, and the explanation,
    // with a usable name, goes to the error stream.
    EXPECT_EQ(result.output, "Limit size of water.paa to 1024Animated texture syntax error.\n");
    EXPECT_EQ(result.errors, "texforge: water.paa: water.00.tga is frame 00 of an animation, so its destination "
                             "needs a frame number too, such as water.00.paa\n");
}

} // namespace
