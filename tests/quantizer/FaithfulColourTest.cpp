#include "GoldenPicture.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "PictureSupport.h"
#include "formats/engine/Pac.h"
#include "formats/stream/ByteSink.h"
#include "picture/Picture.h"
#include "quantizer/BestPalette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The classic palettes, and the best ones of the -best option.
class FaithfulColour : public ::testing::TestWithParam<bool> {};

// A TGA -> PAC -> TGA round trip of an opaque picture: the colours of the
// largest level as the PAC file carries them (palette entry of each texel),
// with the best palettes of -best or the classic ones.
std::vector<uint32_t> ThroughPac(int32_t width, int32_t height, const std::vector<uint32_t>& opaque, bool best,
                                 std::vector<uint8_t>* file = nullptr)
{
    Picture picture;
    SetPixels(picture, width, height, opaque, Alpha::Opacity);
    ByteBuffer out;
    ConversionSettings settings;
    settings.bestPalettes = best;
    EXPECT_EQ(WritePac(picture, out, true, settings), 0);
    if (file)
        file->assign(out.Data(), out.Data() + out.Size());
    const IndexedTexture pac = UnpackPac(std::vector<uint8_t>(out.Data(), out.Data() + out.Size()));
    std::vector<uint32_t> colours;
    if (pac.levels.empty())
        return colours;
    for (uint8_t index : pac.levels[0].indices)
        colours.push_back(index < pac.palette.size() ? pac.palette[index] | 0xFF000000u : 0);
    return colours;
}

int LargestChannelError(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        largest = d > largest ? d : largest;
    }
    return largest;
}

// A flat colour used to come back with specks of far colours: the palette
// entry sat below the colour, and the diffusion carried the difference on
// until it broke out to white, yellow or cyan.
TEST_P(FaithfulColour, FlatPicturesComeBackExactly)
{
    for (uint32_t colour : {0xFF828282u, 0xFF0B3768u}) {
        const std::vector<uint32_t> flat(256 * 256, colour);
        EXPECT_EQ(ThroughPac(256, 256, flat, GetParam()), flat) << std::hex << colour;
    }
}

// A grey ramp across the picture: every texel within a few levels of its own.
TEST_P(FaithfulColour, GradientStaysWithinAFewLevels)
{
    const int32_t size = 256;
    std::vector<uint32_t> gradient;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x)
            gradient.push_back(0xFF000000u | uint32_t(x) * 0x010101u);
    }
    const std::vector<uint32_t> back = ThroughPac(size, size, gradient, GetParam());
    ASSERT_EQ(back.size(), gradient.size());
    int largest = 0;
    for (size_t i = 0; i < back.size(); ++i) {
        const int error = LargestChannelError(back[i], gradient[i]);
        largest = error > largest ? error : largest;
    }
    // Classic: entries 8 apart, one per cell, and the diffusion between them.
    // Best: 256 greys for 248 places, clustered finely: within 2 levels.
    EXPECT_LE(largest, GetParam() ? 2 : 10);
}

// A mask of black, two teals and pure cyan. Cyan cannot be a palette colour
// (it reads as the colour key), so its texels are stored as the fixed colour
// 0x00FEFE; that step used to be spread as error and turned black texels teal.
TEST_P(FaithfulColour, MaskWithPureCyanComesBackExactly)
{
    const uint32_t colours[4] = {0xFF000000u, 0xFF001414u, 0xFF00A0A0u, 0xFF00FFFFu};
    std::vector<uint32_t> mask, expected;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // A cyan field, then bands of black and the teals.
            const int kind = x < 40 ? 3 : (x / 4 + y / 16) % 3;
            mask.push_back(colours[kind]);
            expected.push_back(kind == 3 ? 0xFF00FEFEu : colours[kind]);
        }
    }
    EXPECT_EQ(ThroughPac(64, 64, mask, GetParam()), expected);
}

// A shallow ramp inside one 5:5:5 cell: the classic palette has one entry for
// it and the diffusion of the ends' bias breaks out to far colours; the best
// palette keeps its eight greys.
TEST(BestPalette, ShallowRampComesBackExactly)
{
    std::vector<uint32_t> ramp;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 256; ++x)
            ramp.push_back(0xFF000000u | uint32_t(128 + x / 32) * 0x010101u);
    }
    EXPECT_EQ(ThroughPac(256, 64, ramp, true), ramp);
}

// A picture of 248 colours, as many as the palette has places beside the
// fixed ones, many of them sharing 5:5:5 cells: every texel comes back.
TEST(BestPalette, PicturesOfUpTo248ColoursComeBackExactly)
{
    std::vector<uint32_t> colours;
    uint32_t state = 7;
    for (int i = 0; i < 248; ++i) {
        state = state * 1664525u + 1013904223u;
        // Neighbours one level apart in pairs, elsewhere anywhere; never the key.
        const uint32_t colour = i % 2 ? colours.back() + 0x010000u : (state >> 8) & 0x7F7F7Fu;
        colours.push_back(0xFF000000u | colour);
    }
    std::vector<uint32_t> picture;
    for (int32_t i = 0; i < 128 * 128; ++i)
        picture.push_back(colours[(i * 37 + i / 128) % 248]);
    EXPECT_EQ(ThroughPac(128, 128, picture, true), picture);
}

// More colours than places, in fewer 6-bit cells than places: the palette
// is clustered on the exact colours, and every place is used. Each cell of a
// picture here holds five colours that differ in their low two bits.
TEST(BestPalette, FewCellsOfManyColoursFillThePalette)
{
    const struct {
        const char* what;
        int cells;
        bool transparency;
    } cases[] = {
        {"600 colours in 120 cells", 120, false},
        {"the same with transparency", 120, true},
        {"250 colours in 50 cells", 50, false},
        {"1235 colours in 247 cells", 247, false},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> pixels;
        for (int cell = 0; cell < c.cells; ++cell) {
            // Cells spread over the cube, away from the fixed colours.
            const uint32_t base = uint32_t(64 + cell % 8 * 16) << 16 | uint32_t(64 + cell / 8 % 8 * 16) << 8 |
                                  uint32_t(64 + cell / 64 * 16);
            for (uint32_t within : {0x000000u, 0x010000u, 0x000100u, 0x000001u, 0x030303u})
                pixels.push_back(0xFF000000u | (base + within));
        }
        if (c.transparency)
            pixels.push_back(pixels.front() & 0x00FFFFFFu); // clear, of a colour already counted
        Picture picture;
        SetPixels(picture, static_cast<int32_t>(pixels.size()), 1, pixels, Alpha::Opacity);
        picture.UseTransparency();
        BuildBestPalette(picture);
        EXPECT_EQ(picture.paletteSize, 256) << c.what;
        const std::vector<uint32_t> entries = PaletteOf(picture);
        EXPECT_EQ(std::set<uint32_t>(entries.begin(), entries.end()).size(), entries.size()) << c.what;
        EXPECT_EQ(entries.back() == kColourKey, c.transparency) << c.what;
    }
}

// Shading with grain: more colours than places, so the palette is clustered.
std::vector<uint32_t> GrainyShading(int32_t size)
{
    std::vector<uint32_t> pixels;
    uint32_t state = 99;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint32_t grain = state >> 28;
            pixels.push_back(0xFF000000u | (x * 3 + grain) << 16 | (y * 3 + grain) << 8 | ((x + y) * 2 & 0xFF));
        }
    }
    return pixels;
}

// best64.pac was written once by this test on x86-64. The 32-bit build (run
// under qemu) and every other platform must write the very same bytes.
TEST(BestPalette, SameBytesOnEveryPlatform)
{
    std::vector<uint8_t> file;
    ThroughPac(64, 64, GrainyShading(64), true, &file);
    const std::string golden = std::string(TEXFORGE_FIXTURES) + "/palette/best64.pac";
    if (std::getenv("TEXFORGE_WRITE_BEST64"))
        WriteBytes(golden, file);
    ExpectSameBytes(file, ReadBytes(golden));
}

INSTANTIATE_TEST_SUITE_P(ClassicAndBest, FaithfulColour, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Best" : "Classic"; });

} // namespace
