#include "EngineFiles.h"
#include "GoldenPicture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// golden64.pac is the PAC file that `texforge golden.tga golden.pac` writes for
// the golden picture (tests/cli/GoldenCliTest.cpp runs that conversion). It
// was produced once by the converter and is held to account here: its palette
// and the unpacked index plane of every level must equal golden64.expected,
// which an independent model computed from the rules (see
// tests/fixtures/palette/README.md); the file is parsed for that independently
// of the converter's reader.
const std::string kFixtures = std::string(TEXFORGE_FIXTURES) + "/palette/";

TEST(GoldenPac, GoldenFileCarriesTheIndependentlyComputedPaletteAndLevels)
{
    const std::vector<uint8_t> file = ReadBytes(kFixtures + "golden64.pac");
    EXPECT_EQ(ParsePac(file).tagNames, std::vector<uint32_t>{0x41564743}); // one average colour tag
    const IndexedTexture expected = ReadGoldenExpected();
    ASSERT_EQ(expected.levels.size(), 6u); // 64 x 64 down to 2 x 2
    ExpectSameTexture(UnpackPac(file), expected);
}

} // namespace
