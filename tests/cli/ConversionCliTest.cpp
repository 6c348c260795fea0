/*
 * Runs the converter executable on small textures built in memory and checks what it writes. Each
 * test puts source bytes into its own temporary directory, converts them by relative name, then
 * parses the result or converts it back to TGA. Colours are compared as 0xAARRGGBB words, so alpha
 * is checked along with the colour. The last test feeds in a truncated file and expects a failure
 * that leaves no destination.
 */
#include "EngineFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Engine textures as sources of the converter, through the real executable.

namespace {

using Bytes = std::vector<uint8_t>;

// The colour words of a width x height TGA file as the converter writes it.
std::vector<uint32_t> TgaPixels(const Bytes& file, int width, int height)
{
    const WrittenTga tga = ParseTga32(file);
    // A size mismatch gives an empty vector, so one comparison with the expected pixels catches
    // wrong dimensions as well as wrong colours.
    return tga.width == width && tga.height == height ? tga.pixels : std::vector<uint32_t>();
}

RunResult Convert(const TempDir& dir, const std::string& source, const std::string& destination)
{
    return RunTexforge({source, destination}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});
}

// An 8 x 8 PAC: a colour key, a dark blue-grey, white and black, LZSS-packed.
Bytes SourcePac(std::vector<uint32_t>& expectedTga)
{
    // The two tables run in parallel: a texel with index n must come out as asTga[n]. The magenta
    // key turns into fully transparent black, while real black keeps alpha 0xFF, so the two stay
    // distinct.
    const std::vector<uint32_t> palette = {0x00FF00FF, 0x00102030, 0x00FFFFFF, 0x00000000};
    const uint32_t asTga[4] = {0x00000000, 0xFF102030, 0xFFFFFFFF, 0xFF000000};
    Bytes indices(64);
    for (size_t i = 0; i < indices.size(); ++i) {
        // Gives runs of three equal texels that move on by one entry per row: row 0 is 0 0 0 1 1 1
        // 2 2, and row 1 starts with 3. All four entries occur.
        indices[i] = static_cast<uint8_t>((i / 3 + i / 8) % 4);
        // Appends without clearing, so the caller has to pass an empty vector.
        expectedTga.push_back(asTga[indices[i]]);
    }
    return FileBytes()
        .Tag("CGVA", {0, 0, 0, 0})
        .Palette(palette)
        .Word(1234)
        .Word(8765)
        .Level(8, 8, Lzss(indices))
        .EndMarker()
        .bytes;
}

TEST(EngineConversions, PacToTga)
{
    TempDir dir;
    std::vector<uint32_t> expected;
    WriteBytes(dir / "src.pac", SourcePac(expected));
    const RunResult run = Convert(dir, "src.pac", "out.tga");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(TgaPixels(ReadBytes(dir / "out.tga"), 8, 8), expected);
}

TEST(EngineConversions, PacToPaa)
{
    TempDir dir;
    std::vector<uint32_t> tgaColours;
    WriteBytes(dir / "src.pac", SourcePac(tgaColours));
    const RunResult run = Convert(dir, "src.pac", "out.paa");
    ASSERT_EQ(run.status, 0) << run.output;
    // The PAA is decoded by the converter itself, so the colours below depend on both its writer
    // and its reader.
    ASSERT_EQ(Convert(dir, "out.paa", "back.tga").status, 0);
    // For 0xFF102030 the channels 16, 32 and 48 are nearest to 1, 2 and 3 times 17, which gives
    // 17, 34 and 51, or 0xFF112233.
    std::vector<uint32_t> expected;
    // 4:4:4:4 keeps the nearest fields, n reads back as n * 17 (it read as
    // n * 16, which left opaque white 0xF0F0F0F0).
    for (uint32_t c : tgaColours)
        expected.push_back(c == 0xFF102030   ? 0xFF112233
                           : c == 0xFFFFFFFF ? 0xFFFFFFFF
                           : c == 0xFF000000 ? 0xFF000000
                                             : 0);
    EXPECT_EQ(TgaPixels(ReadBytes(dir / "back.tga"), 8, 8), expected);
    EXPECT_EQ(ParsePaa(ReadBytes(dir / "out.paa")).levels.size(), 3u); // 8, 4, 2
}

TEST(EngineConversions, TgaToPaaToTga)
{
    TempDir dir;
    // 128 pixels keep i * 2 at 254 or less, so grey fits its byte, while alpha runs from 255 down
    // to 128.
    std::vector<uint32_t> pixels(16 * 8), expected;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t grey = static_cast<uint32_t>(i * 2);
        pixels[i] = static_cast<uint32_t>(255 - i) << 24 | grey << 16 | grey << 8 | grey;
        expected.push_back((pixels[i] & 0xFF000000) | grey << 16 | grey << 8 | grey);
    }
    WriteBytes(dir / "src.tga", MakeTga32(16, 8, pixels));
    ASSERT_EQ(Convert(dir, "src.tga", "grey.paa").status, 0);
    // Equal red, green and blue must select the 8-bit grey and alpha layout. With 4-bit fields the
    // exact comparison at the end would fail.
    EXPECT_EQ(ParsePaa(ReadBytes(dir / "grey.paa")).magic, 0x8080u);
    const RunResult run = Convert(dir, "grey.paa", "back.tga");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(TgaPixels(ReadBytes(dir / "back.tga"), 16, 8), expected);
}

TEST(EngineConversions, TgaToPacAndBack)
{
    TempDir dir;
    WriteBytes(dir / "src.tga", MakeFlatTga32(32, 16, 0xFF336699));
    ASSERT_EQ(Convert(dir, "src.tga", "out.pac").status, 0);
    const ParsedTexture pac = ParsePac(ReadBytes(dir / "out.pac"));
    ASSERT_TRUE(pac.ok);
    EXPECT_EQ(pac.levels.size(), 4u); // 32 x 16 down to 4 x 2
    const RunResult run = Convert(dir, "out.pac", "back.tga");
    ASSERT_EQ(run.status, 0) << run.output;
    // Checks the dimensions alone: TgaPixels returns 512 words only for a 32 x 16 picture.
    EXPECT_EQ(TgaPixels(ReadBytes(dir / "back.tga"), 32, 16).size(), 32u * 16);
}

TEST(EngineConversions, DamagedSourceFails)
{
    TempDir dir;
    // Ends one byte after the 0x4444 format word.
    WriteBytes(dir / "bad.paa", {0x44, 0x44, 0x00});
    const RunResult run = Convert(dir, "bad.paa", "out.tga");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Error bad.paa->out.tga\n"), std::string::npos) << run.output;
    EXPECT_FALSE(FileExists(dir / "out.tga"));
}

} // namespace
