// What texforge adds for a person at a terminal, and that a pipe never sees.

#include "CliSupport.h"

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
TEST(Terminal, LineBreaksProgressAndSummaryOnlyOnATerminal)
{
    GTEST_SKIP() << "POSIX only: pseudo-terminals";
}
#else

// Two pictures that convert and a three-byte file that cannot, so a run over art has two successes
// and one failure and exits with 1.
void WriteArt(const TempDir& dir)
{
    WriteBytes(dir / "art/a.tga", MakeFlatTga32(8, 8, 0xFF112233));
    WriteBytes(dir / "art/b.tga", MakeFlatTga32(8, 8, 0xFF445566));
    WriteBytes(dir / "art/bad.tga", {1, 2, 3});
}

TEST(Terminal, LineBreaksProgressAndSummaryOnlyOnATerminal)
{
    // Each run gets its own folder: in a shared one the second would find a.paa and b.paa already
    // up to date.
    TempDir piped, terminal;
    WriteArt(piped);
    WriteArt(terminal);
    const RunResult pipe = RunIn(piped, {"art"});
    EXPECT_EQ(pipe.status, 1);
    // In a pipe the Limit text has no line break of its own, so the source's name follows on the
    // same line.
    EXPECT_EQ(pipe.output, "Scanning folder art\n"
                           "Limit size of art/a.paa to 1024art/a.tga\n"
                           "Limit size of art/b.paa to 1024art/b.tga\n"
                           "Limit size of art/bad.paa to 1024art/bad.tga\n"
                           "Error art/bad.tga->art/bad.paa\n");
    EXPECT_EQ(pipe.errors.find("converted"), std::string::npos) << pipe.errors;

    const std::vector<std::string> environment = {"TEXFORGE_REGISTRY=/dev/null"};
    const RunResult shown = RunTexforgeOnTerminal({"art"}, terminal.Path(), environment);
    EXPECT_EQ(shown.status, 1);
    const std::string& text = shown.output;
    // A pseudo-terminal by default turns each \n written to it into \r\n, hence the pairs expected
    // here.
    EXPECT_NE(text.find("Limit size of art/a.paa to 1024\r\nart/a.tga\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\rtexforge: 0 done, 0 failed, 0 queued, "), std::string::npos) << text;
    EXPECT_NE(text.find("texforge: 2 converted, 0 up to date, 1 failed in "), std::string::npos) << text;
    // On a shorter text size() - 2 would wrap round and substr would throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // A source passed over for another one is counted as skipped; a run that
    // fails without any conversion says so too.
    WriteBytes(terminal / "art/a.png", ReadBytes(terminal / "art/a.tga"));
    // a.png and a.tga both name a.paa, so one is skipped; a.paa and b.paa stand from the run
    // before, and bad.tga fails again.
    const RunResult skipped = RunTexforgeOnTerminal({"art"}, terminal.Path(), environment);
    EXPECT_NE(skipped.output.find("texforge: 0 converted, 2 up to date, 1 skipped, 1 failed in "), std::string::npos)
        << skipped.output;
    const RunResult missing = RunTexforgeOnTerminal({"nosuchdir/*.tga"}, terminal.Path(), environment);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("texforge: 0 converted, 0 up to date, 1 failed in "), std::string::npos)
        << missing.output;

    // Up to date: the Limit line still ends on a terminal.
    const RunResult again = RunTexforgeOnTerminal({"art/a.tga"}, terminal.Path(), environment);
    // Comparing the whole output also shows that this run prints neither progress nor summary.
    EXPECT_EQ(again.output, "Limit size of art/a.paa to 1024\r\n");
}
#endif

} // namespace
