/*
 * Runs texforge on numbered pictures and checks how one named frame becomes an animation: which
 * frames are converted, how their names are built and where the walk stops. Each case writes small
 * sources into a temporary folder, starts the program there with relative names, then compares the
 * exit status, the printed text and the files left behind. Output is compared as whole strings, so
 * the order of messages counts too.
 */
#include "CliSupport.h"
#include "EngineFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

// GoogleTest builds a new fixture for each TEST_F, so every case gets its own folder and no frames
// from another case can lengthen its run.
class Sequences : public ::testing::Test {
protected:
    // The numbers are text and go into the name as written: "5" gives water.5.tga, not
    // water.05.tga. The prefix brings its own dot and may include a folder.
    void Frames(const std::string& prefix, std::initializer_list<const char*> numbers)
    {
        for (const char* number : numbers)
            WriteBytes(dir / (prefix + number + ".tga"), MakeFlatTga32(8, 8, 0xFF336699));
    }

    TempDir dir;
};

TEST_F(Sequences, ConvertsTheRunUntilAFrameIsMissing)
{
    // Frame 04 is left out on purpose, with 05 behind the gap.
    Frames("water.", {"00", "01", "02", "03", "05"});
    const RunResult result = RunIn(dir, {"water.00.tga", "out.00.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    // The size message comes once for the whole run and has no line break, so the first source
    // name follows it directly.
    EXPECT_EQ(result.output,
              "Limit size of out.00.tga to 1024water.00.tga\nwater.01.tga\nwater.02.tga\nwater.03.tga\n");
    EXPECT_TRUE(FileExists(dir / "out.03.tga"));
    EXPECT_FALSE(FileExists(dir / "out.05.tga"));
    // Frames after the gap exist: the missing one is named, once.
    EXPECT_EQ(result.errors, "texforge: warning: water.04.tga is missing, so the animation ends before it; "
                             "water.05.tga and the frames after it are not converted\n");
    // With no destination named, the frames become .paa files beside their sources; the warning
    // concerns the sources and so stays the same.
    const RunResult named = RunIn(dir, {"water.00.tga"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.errors, result.errors);
    EXPECT_FALSE(FileExists(dir / "water.05.paa"));

    // A run that simply ends says nothing.
    std::filesystem::remove(dir / "water.05.tga");
    // Frames 00 to 03 already have .paa files from the run before, and -force asks for them again.
    EXPECT_EQ(RunIn(dir, {"-force", "water.00.tga"}).errors, "");
}

TEST_F(Sequences, StartsAtTheGivenFrameAndKeepsTheSourceNumbers)
{
    Frames("water.", {"00", "01", "02", "03"});
    // The 07 only marks where a number belongs in the destination: source frames 02 and 03 become
    // anim.02.tga and anim.03.tga.
    const RunResult result = RunIn(dir, {"water.02.tga", "anim.07.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "Limit size of anim.07.tga to 1024water.02.tga\nwater.03.tga\n");
    EXPECT_TRUE(FileExists(dir / "anim.02.tga"));
    EXPECT_FALSE(FileExists(dir / "anim.00.tga"));
    EXPECT_FALSE(FileExists(dir / "anim.07.tga"));
}

TEST_F(Sequences, FramesAreNamedWithAtLeastTwoDigits)
{
    Frames("water.", {"5", "99", "100"});
    // water.05.tga does not exist: the named file converts alone.
    RunResult result = RunIn(dir, {"water.5.tga", "out.5.tga"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Limit size of out.5.tga to 1024water.5.tga\n");
    EXPECT_TRUE(FileExists(dir / "out.5.tga"));
    EXPECT_FALSE(FileExists(dir / "out.05.tga"));
    // Two digits are a minimum, not a fixed width: 99 is followed by 100.
    result = RunIn(dir, {"water.99.tga", "out.99.tga"});
    EXPECT_EQ(result.output, "Limit size of out.99.tga to 1024water.99.tga\nwater.100.tga\n");
    EXPECT_TRUE(FileExists(dir / "out.100.tga"));
}

TEST_F(Sequences, OnlyTheFileNamePartCounts)
{
    // The folder has a dot of its own. Counted over the whole path, the text between the first two
    // dots would be "d/water", which is no number.
    std::filesystem::create_directory(dir / "tex.d");
    Frames("tex.d/water.", {"00"});
    const RunResult result = RunIn(dir, {"tex.d/water.00.tga", "tex.d/out.00.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(FileExists(dir / "tex.d/out.00.tga"));
}

TEST_F(Sequences, DestinationWithoutANumberIsASyntaxError)
{
    Frames("water.", {"00"});
    const RunResult result = RunIn(dir, {"water.00.tga", "out.tga"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Limit size of out.tga to 1024Animated texture syntax error.\n");
    EXPECT_FALSE(FileExists(dir / "out.tga"));
}

// Names whose text between the first two dots is not a number are ordinary
// files, whatever else lies beside them.
TEST_F(Sequences, NamesWithoutAFrameNumberAreOrdinaryFiles)
{
    // These 00 frames are bait: reading "texture" or "v2" as frame zero would find them and start
    // an animation.
    Frames("my.", {"00"});
    Frames("rock.", {"00"});
    for (const char* name : {"my.texture", "rock.v2", "wall.blend"})
        WriteBytes(dir / (std::string(name) + ".tga"), MakeFlatTga32(8, 8, 0xFF336699));

    RunResult result = RunIn(dir, {"my.texture.tga", "out.tga"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Limit size of out.tga to 1024my.texture.tga\n");
    EXPECT_TRUE(FileExists(dir / "out.tga"));
    EXPECT_FALSE(FileExists(dir / "my.00.paa"));

    result = RunIn(dir, {"rock.v2.tga"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Limit size of rock.v2.paa to 1024rock.v2.tga\n");
    EXPECT_TRUE(FileExists(dir / "rock.v2.paa"));

    result = RunIn(dir, {"wall.blend.tga", "x.y.tga"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Limit size of x.y.tga to 1024wall.blend.tga\n");
    EXPECT_TRUE(FileExists(dir / "x.y.tga"));
    EXPECT_EQ(result.errors, "");
}

// The walk stops at a frame that fails, and the run fails with it.
TEST_F(Sequences, AFailingFrameFailsTheRun)
{
    Frames("water.", {"00", "02"});
    // Three bytes of an 18-byte header make frame 01 fail on reading, while frame 02 is sound and
    // shows that the walk does not resume.
    WriteBytes(dir / "water.01.tga", {0, 0, 2});
    const RunResult result = RunIn(dir, {"water.00.tga", "out.00.tga"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Limit size of out.00.tga to 1024water.00.tga\nwater.01.tga\n"
                             "Error water.01.tga->out.01.tga\n");
    EXPECT_EQ(result.errors, "texforge: water.01.tga: the file ends inside the TGA header (byte 3 of 18)\n");
    EXPECT_TRUE(FileExists(dir / "out.00.tga"));
    EXPECT_FALSE(FileExists(dir / "out.02.tga"));
}

// A PAC frame whose index plane points past its palette fails that frame
// alone: the frames before it are written, the walk stops there, and the run
// ends with the Error line and status 1 instead of ending inside the palette
// sort.
TEST(SequencePalette, FrameWithAnIndexOutsideItsPaletteStopsTheWalk)
{
    TempDir dir;
    // Eight indices fill 4 x 2 texels, and largestIndex is the third, so it lands at 2, 0. Four
    // colours allow indices 0 to 3: 2 gives a good frame, 7 a broken one.
    auto pac = [](uint8_t largestIndex) {
        return FileBytes()
            .Palette({0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF})
            .Word(1234)
            .Word(8765)
            .Level(4, 2, Lzss({0, 1, largestIndex, 3, 3, 2, 1, 0}))
            .EndMarker()
            .bytes;
    };
    WriteBytes(dir / "pal.00.pac", pac(2));
    WriteBytes(dir / "pal.01.pac", pac(7));
    WriteBytes(dir / "pal.02.pac", pac(2));
    const RunResult result = RunIn(dir, {"pal.00.pac", "out.00.pac"});
    EXPECT_EQ(result.status, 1);
    // The match is exact, so "Pallete" has to keep this spelling here as long as the program
    // prints it.
    EXPECT_EQ(result.output, "Limit size of out.00.pac to 1024pal.00.pac\npal.01.pac\nPallete color error.\n"
                             "Error pal.01.pac->out.01.pac\n");
    EXPECT_EQ(result.errors,
              "texforge: pal.01.pac: the texel at 2, 0 holds palette index 7, but the palette has 4 colours\n");
    EXPECT_TRUE(FileExists(dir / "out.00.pac"));
    EXPECT_FALSE(FileExists(dir / "out.01.pac"));
    EXPECT_FALSE(FileExists(dir / "out.02.pac"));
}

} // namespace
