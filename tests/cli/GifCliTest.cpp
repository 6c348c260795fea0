// GIF sources through the texforge executable: TGA destinations compared with
// ImageMagick's own decoding of the same files (tests/fixtures/gif/reference),
// and PAC and PAA destinations.

#include "CliSupport.h"
#include "GifBytes.h"
#include "formats/PictureFiles.h"
#include "picture/ColourWord.h"
#include "picture/Picture.h"
#include "quantizer/SortPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

std::string GifFixture(const std::string& name)
{
    return std::string(TEXFORGE_FIXTURES) + "/gif/" + name;
}

struct Fixture {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Fixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

class GifToTga : public testing::TestWithParam<Fixture> {};

// The converter doubles edges that are too short for their picture's aspect
// (keeping every source pixel at the even positions), so each source pixel
// (x, y) is found at (x << kx, y << ky). Colour-key entries (magenta, cyan)
// become transparent black; every other pixel is the reference colour, opaque.
TEST_P(GifToTga, MatchesImageMagick)
{
    const Fixture fixture = GetParam();
    TempDir dir;
    std::filesystem::copy_file(GifFixture(std::string(fixture.name) + ".gif"), dir / "source.gif");
    const RunResult run = RunTexforge({"source.gif", "out.tga"}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});
    ASSERT_EQ(run.status, 0) << run.output;

    const std::vector<uint8_t> reference = ReadBytes(GifFixture(std::string("reference/") + fixture.name + ".rgb"));
    ASSERT_EQ(reference.size(), size_t{3} * fixture.width * fixture.height);
    const WrittenTga tga = ReadTga32(dir / "out.tga");
    int kx = 0, ky = 0;
    while ((fixture.width << kx) < tga.width)
        ++kx;
    while ((fixture.height << ky) < tga.height)
        ++ky;
    ASSERT_EQ(tga.width, fixture.width << kx);
    ASSERT_EQ(tga.height, fixture.height << ky);

    for (int y = 0; y < fixture.height; ++y) {
        for (int x = 0; x < fixture.width; ++x) {
            const uint8_t* rgb = &reference[3 * (size_t{1} * y * fixture.width + x)];
            const uint32_t colour = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
            const bool key = colour == 0xFF00FF || colour == 0x00FFFF;
            const uint32_t expected = key ? 0 : 0xFF000000 | colour;
            ASSERT_EQ(tga.pixels[(size_t{1} * y << ky) * tga.width + (size_t{1} * x << kx)], expected)
                << fixture.name << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GifToTga,
                         testing::Values(Fixture{"rose", 70, 46}, Fixture{"rose-large", 140, 92},
                                         Fixture{"rose-interlaced", 70, 46}, Fixture{"wide3000", 3000, 2},
                                         Fixture{"interlaced", 7, 19}, Fixture{"local-table", 8, 4},
                                         Fixture{"wide-on-small-screen", 300, 3}, Fixture{"two-images", 4, 2},
                                         Fixture{"colour-keys", 4, 4}),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

class GifConversion : public ::testing::Test {
protected:
    RunResult Convert(const std::string& fixture, const std::string& destination)
    {
        WriteBytes(dir / "source.gif", ReadBytes(GifFixture(fixture)));
        return RunIn(dir, {"source.gif", destination});
    }

    TempDir dir;
};

int Channel(uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

TEST_F(GifConversion, PacKeepsTheGifPaletteAndItsColours)
{
    const RunResult result = Convert("rose.gif", "out.pac");
    ASSERT_EQ(result.status, 0) << result.output;
    Picture gif, pac;
    ASSERT_EQ(LoadPicture(gif, dir / "source.gif"), 0);
    ASSERT_EQ(LoadPicture(pac, dir / "out.pac"), 0);
    SortPalette(gif);
    ASSERT_EQ(pac.paletteSize, gif.paletteSize);
    EXPECT_TRUE(std::equal(pac.palette, pac.palette + pac.paletteSize, gif.palette));
    ASSERT_EQ(pac.width, gif.width);
    ASSERT_EQ(pac.height, gif.height);
    // Texels map back to their own entry, or to one that the lookup cache
    // found for a colour of the same 5:5:5 cell, whose error the dither spreads.
    gif.Expand();
    pac.Expand();
    int64_t exact = 0;
    for (int64_t i = 0; i < gif.PixelCount(); ++i) {
        exact += pac.pixels[i] == gif.pixels[i];
        for (int shift : {16, 8, 0})
            ASSERT_NEAR(Channel(pac.pixels[i], shift), Channel(gif.pixels[i], shift), 24) << i;
    }
    EXPECT_GT(exact, gif.PixelCount() * 3 / 4);
}

TEST_F(GifConversion, PaaChoosesTheLayoutByGreyness)
{
    ASSERT_EQ(Convert("palette256.gif", "grey.paa").status, 0);
    ASSERT_EQ(Convert("colours16.gif", "colour.paa").status, 0);
    const std::vector<uint8_t> grey = ReadBytes(dir / "grey.paa");
    const std::vector<uint8_t> colour = ReadBytes(dir / "colour.paa");
    ASSERT_GE(grey.size(), 2u);
    ASSERT_GE(colour.size(), 2u);
    EXPECT_EQ(grey[0] | grey[1] << 8, 0x8080);
    EXPECT_EQ(colour[0] | colour[1] << 8, 0x4444);
}

// A GIF cut inside its image data is damaged: the conversion fails with its
// Error line and the reason after the reader's own end-of-file message, and
// the run counts it as failed.
TEST_F(GifConversion, FileCutInsideTheImageDataFails)
{
    const std::vector<uint8_t> whole = ReadBytes(GifFixture("rose-large.gif"));
    WriteBytes(dir / "cut.gif", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    const RunResult run = RunIn(dir, {"cut.gif", "out.tga"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Limit size of out.tga to 1024cut.gif\nError cut.gif->out.tga\n");
    const std::string premature = "Premature End Of File reading GIF image\n";
    const std::string reason = "texforge: cut.gif: the file ends inside the GIF image data (row ";
    ASSERT_EQ(run.errors.substr(0, premature.size() + reason.size()), premature + reason) << run.errors;
    EXPECT_FALSE(FileExists(dir / "out.tga"));
}

// A graphic control extension (label 0xF9, one 4-byte sub-block): packed
// byte, delay, transparent index.
std::vector<uint8_t> GraphicControl(uint8_t packed, uint8_t transparentIndex)
{
    return {0x21, 0xF9, 4, packed, 20, 0, transparentIndex, 0};
}

const std::vector<uint8_t> kComment = {0x21, 0xFE, 3, 'k', 'e', 'y', 0};

// An 8 x 8 GIF89a of the four-entry grey table, texel (x, y) of index
// (x + y) % 4, with the given extensions between the table and the image.
std::vector<uint8_t> FourIndexGif(const std::vector<std::vector<uint8_t>>& extensions)
{
    std::vector<int> codes = {4};
    for (int i = 0; i < 64; ++i)
        codes.push_back((i % 8 + i / 8) % 4);
    codes.push_back(5);
    std::vector<uint8_t> gif = MakeGif(8, 8, 4, 2, codes);
    const size_t tableEnd = 13 + 3 * 4;
    for (auto extension = extensions.rbegin(); extension != extensions.rend(); ++extension)
        gif.insert(gif.begin() + tableEnd, extension->begin(), extension->end());
    return gif;
}

// A transparent index set by the graphic control extension before the image
// is the colour key: in the PAC its texels carry the key entry, and no other
// texel does.
TEST_F(GifConversion, TransparentIndexBecomesTheColourKey)
{
    const struct {
        const char* what;
        std::vector<std::vector<uint8_t>> extensions;
        int transparentIndex; // -1: no texel is transparent
    } cases[] = {
        {"no extension", {}, -1},
        {"transparent index 2", {GraphicControl(0x01, 2)}, 2},
        {"index 2, flag clear", {GraphicControl(0x00, 2)}, -1},
        {"index 0 behind a comment", {GraphicControl(0x05, 0), kComment}, 0},
        {"the extension nearest the image holds", {GraphicControl(0x01, 1), GraphicControl(0x01, 3)}, 3},
        {"a later extension without transparency", {GraphicControl(0x01, 1), GraphicControl(0x00, 1)}, -1},
        {"index past the table", {GraphicControl(0x01, 9)}, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "case" + std::to_string(n++);
        WriteBytes(dir / (name + ".gif"), FourIndexGif(c.extensions));
        const RunResult result = RunIn(dir, {name + ".gif", name + ".pac"});
        ASSERT_EQ(result.status, 0) << c.what << result.output << result.errors;
        Picture pac;
        ASSERT_EQ(LoadPicture(pac, dir / (name + ".pac")), 0) << c.what;
        ASSERT_EQ(pac.PixelCount(), 64) << c.what;
        for (int i = 0; i < 64; ++i) {
            const bool key = pac.palette[pac.indices[i]] == kColourKey;
            EXPECT_EQ(key, (i % 8 + i / 8) % 4 == c.transparentIndex) << c.what << ", texel " << i;
        }
    }
}

} // namespace
