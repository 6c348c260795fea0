// Folder scans and animations with PNG and JPEG sources: one source per
// destination, frames of PNG files, and the same run at any thread count.

#include "CliSupport.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Scans folders that mix TGA, GIF, PNG, JPEG and PAC files and checks which source wins each
// destination, how animation frames are gathered, and that threads change nothing. The first two
// tests build a small folder and compare the whole output text. The last calls ScanAt twice, each
// time on a newly built tree, and compares the two Outcomes: status, both streams and each file's
// bytes.
void CopyFixture(const std::string& fixture, const std::string& to)
{
    fs::copy_file(std::string(TEXFORGE_FIXTURES) + "/" + fixture, to);
}

TEST(PngJpegScan, OnlyTheFirstOfTgaGifPngJpegConvertsToADestination)
{
    TempDir dir;
    fs::create_directories(dir / "art");
    WriteBytes(dir / "art/grass.tga", MakeFlatTga32(8, 8, 0xFF336699));
    CopyFixture("png/im-rgba8.png", dir / "art/grass.png");
    // A GIF and a JPEG both go to rock.pac, so they compete and the GIF wins. The sand pair below
    // shares a stem but not a destination: the PNG goes to sand.paa and the JPEG to sand.pac, so
    // both convert.
    WriteBytes(dir / "art/rock.gif", MakeFlatGif(8, 8));
    CopyFixture("jpeg/baseline.jpg", dir / "art/rock.jpg");
    CopyFixture("png/im-rgb8.png", dir / "art/sand.png");
    CopyFixture("jpeg/grey.jpg", dir / "art/sand.jpeg");
    // A PAC is its own destination: the JPEG beside it converts over it.
    CopyFixture("jpeg/progressive.jpg", dir / "art/stone.jpg");
    WriteBytes(dir / "art/stone.pac", {1, 2, 3});
    // The time is set far back so that the JPEG counts as newer; otherwise stone.pac could pass as
    // up to date.
    SetFileTime(dir / "art/stone.pac", 1000000000);

    const RunResult run = RunIn(dir, {"art"});
    EXPECT_EQ(run.status, 0);
    // A limit message ends without a line break, so the source name or the next message runs on
    // from it. The last one belongs to stone.pac, which the scan also finds as a source; being its
    // own destination, it prints nothing more.
    EXPECT_EQ(run.output, "Scanning folder art\n"
                          "Limit size of art/grass.paa to 1024art/grass.tga\n"
                          "Limit size of art/rock.pac to 1024art/rock.gif\n"
                          "Limit size of art/sand.pac to 1024art/sand.jpeg\n"
                          "Limit size of art/sand.paa to 1024art/sand.png\n"
                          "Limit size of art/stone.pac to 1024Overwrite art/stone.jpg->art/stone.pac\n"
                          "art/stone.jpg\n"
                          "Limit size of art/stone.pac to 1024");
    EXPECT_EQ(run.errors, "texforge: warning: art/grass.png is not converted: art/grass.tga converts to art/grass.paa\n"
                          "texforge: warning: art/rock.jpg is not converted: art/rock.gif converts to art/rock.pac\n");
    // More than the three placeholder bytes shows that the JPEG's texture replaced them.
    EXPECT_GT(ReadBytes(dir / "art/stone.pac").size(), 3u);
}

TEST(PngJpegScan, AnimationOfPngFrames)
{
    TempDir dir;
    for (const char* frame : {"00", "01", "02"})
        CopyFixture("png/im-rgba8.png", dir / (std::string("water.") + frame + ".png"));
    // Naming frame 00 converts the whole sequence, with a single limit message for the first
    // frame.
    const RunResult run = RunIn(dir, {"water.00.png"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "Limit size of water.00.paa to 1024water.00.png\nwater.01.png\nwater.02.png\n");
    for (const char* frame : {"00", "01", "02"})
        EXPECT_TRUE(FileExists(dir / (std::string("water.") + frame + ".paa"))) << frame;
}

struct Outcome {
    RunResult run;
    // Keyed by the path below the temporary folder, so that two scans in different folders can be
    // compared.
    std::map<std::string, std::vector<uint8_t>> files;
};

// Builds the tree anew on each call. A second scan of the same tree would find the first one's
// textures up to date and print something else.
Outcome ScanAt(int threads)
{
    TempDir dir;
    fs::create_directories(dir / "tree/sub");
    const std::string png = std::string(TEXFORGE_FIXTURES) + "/png";
    for (const auto& entry : fs::directory_iterator(png)) {
        // The iterator does not descend, so the reference and hostile folders below stay out of
        // the tree.
        if (entry.path().extension() == ".png")
            fs::copy_file(entry.path(), dir / ("tree/" + entry.path().filename().string()));
    }
    for (const char* name : {"baseline", "progressive", "grey", "cmyk", "subsampled"})
        CopyFixture(std::string("jpeg/") + name + ".jpg", dir / (std::string("tree/sub/") + name + ".jpg"));
    CopyFixture("png/im-rgb8.png", dir / "tree/sub/grey.png");
    CopyFixture("png/hostile/idat-truncated.png", dir / "tree/sub/broken.png");
    // Competes with baseline.jpg for baseline.pac, so the run also has a warning whose text and
    // place must not depend on the threads.
    WriteBytes(dir / "tree/sub/baseline.gif", MakeFlatGif(16, 16));
    Outcome outcome;
    outcome.run = RunTexforge({"tree"}, dir.Path(),
                              {"TEXFORGE_REGISTRY=/dev/null", "TEXFORGE_THREADS=" + std::to_string(threads)});
    for (const auto& entry : fs::recursive_directory_iterator(dir / "tree")) {
        if (entry.is_regular_file())
            outcome.files[fs::relative(entry.path(), dir.Path()).generic_string()] = ReadBytes(entry.path().string());
    }
    return outcome;
}

TEST(PngJpegScan, MixedTreeGivesTheSameRunAtOneAndFourThreads)
{
    const Outcome one = ScanAt(1);
    const Outcome four = ScanAt(4);
    EXPECT_EQ(one.run.status, 1); // broken.png
    EXPECT_EQ(one.run.status, four.run.status);
    EXPECT_EQ(one.run.output, four.run.output);
    EXPECT_EQ(one.run.errors, four.run.errors);
    EXPECT_NE(one.run.errors.find("warning: tree/sub/baseline.jpg is not converted"), std::string::npos);
    // These two spot checks make sure that textures were written at all, since two scans that both
    // wrote nothing would also compare equal.
    EXPECT_TRUE(one.files.count("tree/im-rgba16-interlaced.paa"));
    EXPECT_TRUE(one.files.count("tree/sub/cmyk.pac"));
    ExpectSameFiles(one.files, four.files);
}

} // namespace
