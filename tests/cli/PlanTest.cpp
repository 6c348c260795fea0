// -plan prints what a run would do, one JSON object per line, and a run then
// does exactly that, at any thread count.

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs texforge with -plan over a small tree and checks both what it prints and whether a real run
// keeps to it. MakeTree lays out the tree that both tests start from. The first test compares the
// plan's lines literally, into another folder and in place. The second reduces the plan and the
// run to sets of "source>destination" pairs, using Lines and Field, and requires the sets to be
// equal at one and at four threads.
void MakeTree(const TempDir& dir)
{
    WriteBytes(dir / "art/a.tga", MakeFlatTga32(8, 8, 0xFF112233));
    WriteBytes(dir / "art/b.gif", MakeFlatGif(4, 4));
    // Three bytes are too few for a TGA header. The plan still lists the file as a conversion, and
    // the run then fails on it.
    WriteBytes(dir / "art/bad.tga", {1, 2, 3});
    WriteBytes(dir / "art/sub/c.tga", MakeFlatTga32(8, 8, 0xFF445566));
    fs::copy_file(std::string(TEXFORGE_FIXTURES) + "/png/im-rgb8.png", dir / "art/sub/c.png");
    WriteBytes(dir / "art/sub/done.tga", MakeFlatTga32(8, 8, 0xFF778899));
    WriteBytes(dir / "art/sub/done.paa", {1, 2, 3});
    // The texture is 100,000,000 seconds newer than its source, so in place it is up to date.
    // Under -out=built the destination is another file that does not exist, so the same source
    // converts.
    SetFileTime(dir / "art/sub/done.tga", 1000000000);
    SetFileTime(dir / "art/sub/done.paa", 1100000000);
}

// The lines of text. The Windows build's output comes with each backslash
// written as '/', so a plan line's escaped backslash shows as "//": one
// separator, as the tests write it.
std::vector<std::string> Lines(std::string text)
{
#ifdef _WIN32
    // The search restarts at the front after each erase, so a longer row of slashes also shrinks
    // to a single one.
    for (size_t at; (at = text.find("//")) != std::string::npos;)
        text.erase(at, 1);
#endif
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value of a string field of a plan line.
std::string Field(const std::string& line, const std::string& name)
{
    // The key takes in the opening quote, so a number such as "limit":-1 is not found and gives an
    // empty string. The value runs to the next quote, which suits paths without escaped quotes.
    const std::string key = "\"" + name + "\":\"";
    const size_t start = line.find(key);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + key.size();
    return line.substr(from, line.find('"', from) - from);
}

TEST(Plan, PrintsEachDecisionAsAJsonLineAndChangesNothing)
{
    TempDir dir;
    MakeTree(dir);
    const RunResult plan = RunIn(dir, {"-plan", "-out=built", "art"});
    EXPECT_EQ(plan.status, 0) << plan.errors;
    EXPECT_EQ(
        Lines(plan.output),
        (std::vector<std::string>{
            R"({"source":"art/a.tga","destination":"built/a.paa","limit":-1,"action":"convert"})",
            R"({"source":"art/b.gif","destination":"built/b.pac","limit":-1,"action":"convert"})",
            R"({"source":"art/bad.tga","destination":"built/bad.paa","limit":-1,"action":"convert"})",
            R"({"source":"art/sub/c.png","destination":"built/sub/c.paa","action":"skip","reason":"art/sub/c.tga converts to built/sub/c.paa"})",
            R"({"source":"art/sub/c.tga","destination":"built/sub/c.paa","limit":-1,"action":"convert"})",
            R"({"source":"art/sub/done.tga","destination":"built/sub/done.paa","limit":-1,"action":"convert"})",
        }));
    EXPECT_EQ(Lines(plan.errors), (std::vector<std::string>{"texforge: warning: art/sub/c.png is not converted: "
                                                            "art/sub/c.tga converts to built/sub/c.paa"}));
    // A plan must not even create the output folder.
    EXPECT_FALSE(fs::exists(dir / "built"));

    const RunResult inPlace = RunIn(dir, {"-plan", "art/sub/done.tga"});
    EXPECT_EQ(Lines(inPlace.output), (std::vector<std::string>{R"({"source":"art/sub/done.tga",)"
                                                               R"("destination":"art/sub/done.paa","limit":-1,)"
                                                               R"("action":"up to date"})"}));
    const RunResult missing = RunIn(dir, {"-plan", "nothere"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, R"({"source":"nothere","action":"fail","reason":"cannot open)" NO_SUCH_PATH "\"}\n");
}

// Each conversion the plan lists is one the run performs: its texture is
// written, or its Error line printed; the run writes nothing else.
TEST(Plan, ARunPerformsExactlyThePlannedConversions)
{
    for (const int threads : {1, 4}) {
        TempDir dir;
        MakeTree(dir);
        const std::vector<std::string> environment = {"TEXFORGE_REGISTRY=/dev/null",
                                                      "TEXFORGE_THREADS=" + std::to_string(threads)};
        // The plan has to come before the run: once the textures are written, the same command
        // would find them up to date.
        const RunResult plan = RunTexforge({"-plan", "art"}, dir.Path(), environment);
        const RunResult run = RunTexforge({"art"}, dir.Path(), environment);
        EXPECT_EQ(run.status, 1) << threads; // bad.tga fails
        std::set<std::string> planned, performed;
        for (const std::string& line : Lines(plan.output)) {
            if (line.find("\"action\":\"convert\"") != std::string::npos)
                planned.insert(Field(line, "source") + ">" + Field(line, "destination"));
        }
        for (const std::string& line : Lines(run.output)) {
            // "Error " is six characters, so "Error art/bad.tga->art/bad.paa" becomes
            // "art/bad.tga>art/bad.paa", the form the planned set uses.
            if (line.rfind("Error ", 0) == 0) {
                const std::string pair = line.substr(6);
                performed.insert(pair.substr(0, pair.find("->")) + ">" + pair.substr(pair.find("->") + 2));
            }
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir / "art")) {
            const std::string path = fs::relative(entry.path(), dir.Path()).generic_string();
            const std::string extension = entry.path().extension().string();
            // done.paa was there before the run, so it is no proof of a conversion.
            if (entry.is_regular_file() && (extension == ".paa" || extension == ".pac") && path != "art/sub/done.paa") {
                // The source is worked back from the texture's name: art/b.pac gives the stem
                // art/b, and with no art/b.tga there the source is art/b.gif. For art/sub/c.paa
                // the TGA is found, which is the one the plan prefers to c.png.
                const std::string stem = path.substr(0, path.size() - 4);
                const std::string source = fs::exists(dir / (stem + ".tga")) ? stem + ".tga" : stem + ".gif";
                performed.insert(source + ">" + path);
            }
        }
        EXPECT_EQ(planned, performed) << threads;
        // The four are a.tga, b.gif, bad.tga and sub/c.tga. The count keeps two empty sets from
        // passing as equal.
        EXPECT_EQ(planned.size(), 4u) << threads;
    }
}

} // namespace
