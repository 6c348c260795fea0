// Small files that declare, or would grow into, pictures past the size bound:
// each conversion fails with a reason, quickly and without the memory such a
// picture would take.

#include "CliSupport.h"
#include "EngineFiles.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Well below what any of these pictures would take, and above what texforge
// needs to refuse them, also under the sanitizers.
constexpr long kMemoryCeilingKilobytes = 100 * 1024;

Bytes Pac(int width, int height)
{
    const Bytes indices(static_cast<size_t>(width) * height, 0);
    return FileBytes()
        .Palette({0x00336699, 0x00FFFFFF})
        .Word(1234)
        .Word(8765)
        .Level(width, height, Lzss(indices))
        .EndMarker()
        .bytes;
}

Bytes Paa(int width, int height)
{
    const Bytes words(static_cast<size_t>(width) * height * 2, 0xF0);
    return FileBytes().Word(0x4444).Palette({}).Level(width, height, Lzss(words)).EndMarker().bytes;
}

struct Case {
    const char* source;
    Bytes file;
    const char* reason;
};

TEST(SizeBound, HostileSizesFailWithAReasonInLittleMemory)
{
    const char* wide = "the picture would grow to 65535 x 8192 texels, more than 16384 x 16384";
    const char* tall = "the picture would grow to 8192 x 65535 texels, more than 16384 x 16384";
    const std::vector<Case> cases = {
        {"wide.gif", MakeFlatGif(65535, 1), wide},
        {"tall.gif", MakeFlatGif(1, 65535), tall},
        {"wide.tga", MakeFlatTga32(65535, 1, 0xFF336699), wide},
        {"tall.tga", MakeFlatTga32(1, 65535, 0xFF336699), tall},
        {"wide.pac", Pac(65535, 1), wide},
        {"tall.pac", Pac(1, 65535), tall},
        {"wide.paa", Paa(65535, 1), wide},
        {"tall.paa", Paa(1, 65535), tall},
        {"huge.gif", MakeDeclaredGif(65535, 65535, 400 * 1024),
         "the picture is 65535 x 65535 texels, more than 16384 x 16384"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / c.source, c.file);
        const RunResult result = RunIn(dir, {c.source, "out.tga"});
        EXPECT_FALSE(result.timedOut) << c.source;
        EXPECT_EQ(result.status, 1) << c.source;
        EXPECT_NE(result.output.find(std::string("Error ") + c.source + "->out.tga\n"), std::string::npos)
            << c.source << ": " << result.output;
        EXPECT_EQ(result.errors, std::string("texforge: ") + c.source + ": " + c.reason + "\n") << c.source;
        EXPECT_LT(result.peakKilobytes, kMemoryCeilingKilobytes) << c.source;
        EXPECT_FALSE(FileExists(dir / "out.tga")) << c.source;
    }
}

// The terrain combine brings the bank mask to the texture's size; a wide mask
// would have to double its height to 8192.
TEST(SizeBound, MaskThatWouldGrowPastTheBoundFailsTheCombine)
{
    TempDir dir;
    WriteBytes(dir / "mask.tga", MakeFlatTga32(65535, 1, 0xFFFFFFFF));
    const std::vector<std::string> sources = {"s1.tga", "s2.tga", "s3.tga", "s4.tga"};
    for (const std::string& source : sources)
        WriteBytes(dir / source, MakeFlatTga32(8, 8192, 0xFF336699));
    const RunResult result =
        RunIn(dir, {"-combine", "-mask=mask.tga", "s1.tga", "s2.tga", "s3.tga", "s4.tga", "t.pac"});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors,
              "texforge: mask.tga: the picture would grow to 65535 x 8192 texels, more than 16384 x 16384\n");
    EXPECT_LT(result.peakKilobytes, kMemoryCeilingKilobytes);
    EXPECT_FALSE(FileExists(dir / "t.pac"));
}

} // namespace
