// A destination named on the command line that would replace a source picture,
// or that names a picture format texforge does not write, is refused before
// anything is read.

#include "CliSupport.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

namespace {

// What a shell makes of "texforge *.tga" in a folder holding two pictures.
TEST(SourceProtection, AnExpandedPatternDoesNotOverwriteTheSecondSource)
{
    TempDir dir;
    const std::vector<uint8_t> sky = MakeFlatTga32(8, 8, 0xFF3366CC);
    WriteBytes(dir / "grass.tga", MakeFlatTga32(8, 8, 0xFF22AA33));
    WriteBytes(dir / "sky.tga", sky);
    const RunResult result = RunIn(dir, {"grass.tga", "sky.tga"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "texforge: sky.tga: is an existing TGA picture; to convert several files, quote the "
                             "pattern (\"*.tga\") or name the folder\n");
    ExpectSameBytes(ReadBytes(dir / "sky.tga"), sky);

    // The same for the engine's own formats; a new destination is written.
    WriteBytes(dir / "old.paa", {1, 2, 3});
    ASSERT_EQ(RunIn(dir, {"grass.tga", "grass.paa"}).status, 0);
    const RunResult paa = RunIn(dir, {"grass.paa", "old.paa"});
    EXPECT_EQ(paa.status, 1);
    ExpectSameBytes(ReadBytes(dir / "old.paa"), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(RunIn(dir, {"grass.tga", "grass.png"}).status, 0);
    const std::vector<uint8_t> png = ReadBytes(dir / "grass.png");
    WriteBytes(dir / "sky.png", png);
    EXPECT_EQ(RunIn(dir, {"grass.png", "sky.png"}).status, 1);
    ExpectSameBytes(ReadBytes(dir / "sky.png"), png);
    const RunResult fresh = RunIn(dir, {"grass.tga", "copy.tga"});
    EXPECT_EQ(fresh.status, 0) << fresh.errors;
    EXPECT_EQ(TgaSize(dir / "copy.tga"), std::make_pair(8, 8));
}

// The same rule holds for a combine's destination, and for every frame of an
// animation, whose later frames a person may not have looked at.
TEST(SourceProtection, CombinesAndFramesDoNotOverwriteASource)
{
    TempDir dir;
    const std::vector<uint8_t> tga = MakeFlatTga32(8, 8, 0xFF22AA33);
    for (const char* name : {"a.tga", "b.tga", "c.tga", "d.tga", "e.tga", "w.00.tga", "w.01.tga", "v.01.tga"})
        WriteBytes(dir / name, tga);
    const RunResult combine = RunIn(dir, {"-combine", "a.tga", "b.tga", "c.tga", "d.tga", "e.tga"});
    EXPECT_EQ(combine.status, 1);
    EXPECT_EQ(combine.output, "");
    EXPECT_EQ(combine.errors, "texforge: e.tga: is an existing TGA picture; to convert several files, quote the "
                              "pattern (\"*.tga\") or name the folder\n");
    ExpectSameBytes(ReadBytes(dir / "e.tga"), tga);

    const RunResult frames = RunIn(dir, {"-force", "w.00.tga", "v.00.tga"});
    EXPECT_EQ(frames.status, 1);
    EXPECT_EQ(frames.output, "Limit size of v.00.tga to 1024");
    EXPECT_EQ(frames.errors, "texforge: v.01.tga: is an existing TGA picture; to convert several files, quote the "
                             "pattern (\"*.tga\") or name the folder\n");
    ExpectSameBytes(ReadBytes(dir / "v.01.tga"), tga);
    EXPECT_FALSE(FileExists(dir / "v.00.tga"));
}

TEST(SourceProtection, PictureFormatsTexforgeDoesNotWriteAreRefused)
{
    TempDir dir;
    WriteBytes(dir / "wood.tga", MakeFlatTga32(8, 8, 0xFF664422));
    for (const char* name :
         {"out.jpg", "OUT.JPEG", "out.gif", "out.bmp", "out.psd", "out.dds", "out.tif", "out.tiff", "out.webp"}) {
        const RunResult result = RunIn(dir, {"wood.tga", name});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.output, "") << name;
        EXPECT_NE(result.errors.find(std::string("texforge: ") + name + ": texforge does not write "),
                  std::string::npos)
            << result.errors;
        EXPECT_NE(result.errors.find("PAA (.paa), TGA (.tga), PNG (.png) and PAC"), std::string::npos) << result.errors;
        EXPECT_FALSE(FileExists(dir / name)) << name;
    }
    // Any other extension still gets PAC.
    EXPECT_EQ(RunIn(dir, {"wood.tga", "wood.tex"}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "wood.tex").size() > 0, true);
}

} // namespace
