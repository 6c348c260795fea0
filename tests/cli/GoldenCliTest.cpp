// Conversions through the texforge executable that must give checked-in files
// byte for byte, whatever the build: 64- or 32-bit, x86 or portable code
// paths, Linux or Windows.

#include "GoldenPicture.h"
#include "PictureSupport.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string kFixtures = std::string(TEXFORGE_FIXTURES) + "/palette/";

// The golden picture to PAC gives golden64.pac (tests/quantizer/GoldenPacTest.cpp
// holds that file to account against an independent model).
TEST(GoldenPac, TgaToPacThroughTheCommandLineGivesTheGoldenFile)
{
    TempDir dir;
    Picture golden;
    MakeGoldenPicture(golden);
    WriteBytes(dir / "golden.tga", MakeTga32(kGoldenSize, kGoldenSize, PixelsOf(golden), 0x08));
    const RunResult result = RunTexforge({"golden.tga", "golden.pac"}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});
    ASSERT_EQ(result.status, 0) << result.output;
    ExpectSameBytes(ReadBytes(dir / "golden.pac"), ReadBytes(kFixtures + "golden64.pac"));
}

// The files that the 64-bit Linux build writes from two fixtures
// (tests/fixtures/converted): resampled, mip-mapped, palettised and packed, so
// that every other build is held to the same arithmetic.
struct Conversion {
    const char* source;
    const char* destination;
    const char* option;
};

void PrintTo(const Conversion& conversion, std::ostream* out)
{
    *out << conversion.source << " -> " << conversion.destination << " " << conversion.option;
}

class SameBytesAsTheNativeBuild : public testing::TestWithParam<Conversion> {};

TEST_P(SameBytesAsTheNativeBuild, Converts)
{
    const Conversion conversion = GetParam();
    const std::string fixtures = TEXFORGE_FIXTURES;
    const std::string folder = std::string(conversion.source).find(".gif") != std::string::npos ? "/gif/" : "/tga/";
    TempDir dir;
    WriteBytes(dir / conversion.source, ReadBytes(fixtures + folder + conversion.source));
    std::vector<std::string> arguments = {conversion.source, conversion.destination};
    if (*conversion.option)
        arguments.push_back(conversion.option);
    const RunResult result = RunTexforge(arguments, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});
    ASSERT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_EQ(result.output,
              std::string("Limit size of ") + conversion.destination + " to 1024" + conversion.source + "\n");
    const std::vector<uint8_t> expected = ReadBytes(fixtures + "/converted/" + conversion.destination);
    ASSERT_FALSE(expected.empty());
    ExpectSameBytes(ReadBytes(dir / conversion.destination), expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SameBytesAsTheNativeBuild,
                         testing::Values(Conversion{"gradient.tga", "gradient-32.tga", "-size=32"},
                                         Conversion{"gradient.tga", "gradient.paa", "-size=64"},
                                         Conversion{"gradient.tga", "gradient.pac", "-size=64"},
                                         Conversion{"rose.gif", "rose.pac", ""}));

} // namespace
