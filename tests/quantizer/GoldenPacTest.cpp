#include "EngineFiles.h"
#include "GoldenPicture.h"
#include "TestSupport.h"
#include "formats/engine/Lzss.h"
#include "formats/stream/ByteSource.h"

#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<uint32_t> GoldenPixels()
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kGoldenSize; ++y)
        for (int x = 0; x < kGoldenSize; ++x)
            pixels.push_back(GoldenPixel(x, y));
    return pixels;
}

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t offset, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes.at(offset + i);
    return value;
}

TEST(GoldenPac, TgaToPacThroughTheCommandLineGivesTheGoldenFile)
{
    TempDir dir;
    WriteBytes(dir / "golden.tga", MakeTga32(kGoldenSize, kGoldenSize, GoldenPixels(), 0x08));
    const RunResult result = RunTexforge({"golden.tga", "golden.pac"}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadBytes(dir / "golden.pac"), ReadBytes(kFixtures + "golden64.pac"));
}

TEST(GoldenPac, GoldenFileCarriesTheIndependentlyComputedPaletteAndLevels)
{
    const ParsedTexture pac = ParsePac(ReadBytes(kFixtures + "golden64.pac"));
    const std::vector<uint8_t> expected = ReadBytes(kFixtures + "golden64.expected");
    ASSERT_TRUE(pac.ok);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(pac.tagNames, std::vector<uint32_t>{0x41564743}); // one average colour tag

    const uint32_t paletteSize = LittleEndian(expected, 0, 4);
    ASSERT_EQ(pac.palette.size(), paletteSize);
    for (uint32_t i = 0; i < paletteSize; ++i)
        EXPECT_EQ(pac.palette[i], LittleEndian(expected, 4 + 4 * i, 4) & 0xFFFFFF) << i;

    size_t expectedAt = 4 + 4 * paletteSize;
    ASSERT_EQ(pac.levels.size(), 6u);
    for (const LevelRecord& level : pac.levels) {
        EXPECT_TRUE(level.marked);
        ASSERT_EQ(static_cast<uint32_t>(level.width), LittleEndian(expected, expectedAt, 4));
        ASSERT_EQ(static_cast<uint32_t>(level.height), LittleEndian(expected, expectedAt + 4, 4));
        std::vector<uint8_t> plane(static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
        MemorySource packed(level.packed.data(), level.packed.size());
        ASSERT_EQ(LzssDecode(plane.data(), packed, static_cast<int64_t>(plane.size())), 0) << level.width;
        EXPECT_TRUE(std::equal(plane.begin(), plane.end(), expected.begin() + static_cast<long>(expectedAt) + 8))
            << level.width;
        expectedAt += 8 + plane.size();
    }
    EXPECT_EQ(expectedAt, expected.size());
}

} // namespace
