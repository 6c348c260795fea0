#include "EngineFiles.h"
#include "GoldenPicture.h"
#include "PictureSupport.h"
#include "TestSupport.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// golden64.pac is the PAC file that `texforge golden.tga golden.pac` writes for
// the golden picture. It was produced once by the converter and is held to
// account by the second test below: its palette and the unpacked index plane of
// every level must equal golden64.expected, which an independent model
// computed from the rules (see tests/fixtures/palette/README.md); the file is
// parsed for that independently of the converter's reader.
const std::string kFixtures = std::string(TEXFORGE_FIXTURES) + "/palette/";

TEST(GoldenPac, TgaToPacThroughTheCommandLineGivesTheGoldenFile)
{
    TempDir dir;
    Picture golden;
    MakeGoldenPicture(golden);
    WriteBytes(dir / "golden.tga", MakeTga32(kGoldenSize, kGoldenSize, PixelsOf(golden), 0x08));
    const RunResult result = RunTexforge({"golden.tga", "golden.pac"}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadBytes(dir / "golden.pac"), ReadBytes(kFixtures + "golden64.pac"));
}

TEST(GoldenPac, GoldenFileCarriesTheIndependentlyComputedPaletteAndLevels)
{
    const std::vector<uint8_t> file = ReadBytes(kFixtures + "golden64.pac");
    EXPECT_EQ(ParsePac(file).tagNames, std::vector<uint32_t>{0x41564743}); // one average colour tag
    const IndexedTexture expected = ReadGoldenExpected();
    ASSERT_EQ(expected.levels.size(), 6u); // 64 x 64 down to 2 x 2
    ExpectSameTexture(UnpackPac(file), expected);
}

} // namespace
