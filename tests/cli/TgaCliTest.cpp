// TGA files written by real encoders, converted to TGA through the texforge
// executable and compared with ImageMagick's own decoding of the same files
// (tests/fixtures/tga/reference).

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string TgaFixture(const std::string& name)
{
    return std::string(TEXFORGE_FIXTURES) + "/tga/" + name;
}

class TgaToTga : public testing::TestWithParam<const char*> {};

// Converts one fixture in a fresh folder, then compares size and every texel with the reference.
// The size comes from the fixture's own header, as the .rgba file is read as bare texels.
TEST_P(TgaToTga, MatchesImageMagick)
{
    const std::string name = GetParam();
    TempDir dir;
    std::filesystem::copy_file(TgaFixture(name + ".tga"), dir / "source.tga");
    const RunResult run = RunTexforge({"source.tga", "out.tga"}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");

    const std::vector<uint8_t> fixture = ReadBytes(TgaFixture(name + ".tga"));
    const std::vector<uint8_t> reference = ReadBytes(TgaFixture("reference/" + name + ".rgba"));
    const WrittenTga tga = ReadTga32(dir / "out.tga");
    // A TGA header holds the width in bytes 12 and 13 and the height in 14 and 15, low byte first:
    // 0x40, 0x01 is 64 + 256 = 320.
    ASSERT_EQ(tga.width, fixture[12] | fixture[13] << 8);
    ASSERT_EQ(tga.height, fixture[14] | fixture[15] << 8);
    // Must hold before the loop, which reads four reference bytes for each texel written.
    ASSERT_EQ(reference.size(), 4 * tga.pixels.size());
    for (size_t i = 0; i < tga.pixels.size(); ++i) {
        const uint8_t* rgba = &reference[4 * i];
        // The reference bytes run R, G, B, A, while a texel is 0xAARRGGBB: 10 20 30 FF becomes
        // 0xFF102030.
        const uint32_t expected =
            uint32_t{rgba[3]} << 24 | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | uint32_t{rgba[2]};
        ASSERT_EQ(tga.pixels[i], expected) << name << " at " << i % tga.width << "," << i / tga.width;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TgaToTga,
                         testing::Values("im-rgb24", "im-rgb24-topright", "im-rgb24-rle-bottomright", "im-rgba32",
                                         "im-rgba32-rle-topleft", "im-palette", "im-palette-rle", "im-grey",
                                         "im-grey-rle-topleft", "im-from-jpeg", "pam-rgba32", "pam-rgba32-rle",
                                         "pam-cmap16-rle", "pam-cmap", "pam-mono-rle"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so im-grey-rle becomes im_grey_rle. Names must still differ
                             // after the change.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
