#include "GoldenPicture.h"
#include "TestSupport.h"
#include "formats/engine/Lzss.h"
#include "formats/stream/ByteSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// golden64.pac is the PAC file that `texforge golden.tga golden.pac` writes for
// the golden picture. It was produced once by the converter and is held to
// account by the second test below: its palette and the unpacked index plane of
// every level must equal golden64.expected, which an independent model
// computed from the rules (see tests/fixtures/palette/README.md). The tag,
// palette and level framing are checked field by field there as well.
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
    const RunResult result = RunTexforge({"golden.tga", "golden.pac"}, dir.Path(), {"TEXFORGE_REGISTRY=/none"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadBytes(dir / "golden.pac"), ReadBytes(kFixtures + "golden64.pac"));
}

TEST(GoldenPac, GoldenFileCarriesTheIndependentlyComputedPaletteAndLevels)
{
    const std::vector<uint8_t> pac = ReadBytes(kFixtures + "golden64.pac");
    const std::vector<uint8_t> expected = ReadBytes(kFixtures + "golden64.expected");
    ASSERT_FALSE(pac.empty());
    ASSERT_FALSE(expected.empty());

    EXPECT_EQ(std::string(pac.begin(), pac.begin() + 8), "GGATCGVA");
    EXPECT_EQ(LittleEndian(pac, 8, 4), 4u);
    size_t at = 16;
    const uint32_t paletteSize = LittleEndian(pac, at, 2);
    ASSERT_EQ(paletteSize, LittleEndian(expected, 0, 4));
    at += 2;
    for (uint32_t i = 0; i < paletteSize; ++i, at += 3)
        EXPECT_EQ(LittleEndian(pac, at, 3), LittleEndian(expected, 4 + 4 * i, 4) & 0xFFFFFF) << i;

    size_t expectedAt = 4 + 4 * paletteSize;
    int levels = 0;
    while (expectedAt < expected.size()) {
        ++levels;
        ASSERT_EQ(LittleEndian(pac, at, 2), 1234u);
        ASSERT_EQ(LittleEndian(pac, at + 2, 2), 8765u);
        const uint32_t width = LittleEndian(pac, at + 4, 2), height = LittleEndian(pac, at + 6, 2);
        EXPECT_EQ(width, LittleEndian(expected, expectedAt, 4));
        EXPECT_EQ(height, LittleEndian(expected, expectedAt + 4, 4));
        const uint32_t packedSize = LittleEndian(pac, at + 8, 3);
        at += 11;
        std::vector<uint8_t> plane(width * height);
        MemorySource packed(pac.data() + at, packedSize);
        FixedBuffer out(plane.data(), plane.size());
        ASSERT_EQ(LzssDecode(static_cast<int64_t>(plane.size()), packed, out), 0) << "level " << levels;
        EXPECT_TRUE(std::equal(plane.begin(), plane.end(), expected.begin() + static_cast<long>(expectedAt) + 8))
            << "level " << levels;
        at += packedSize;
        expectedAt += 8 + plane.size();
    }
    EXPECT_EQ(levels, 6);
    EXPECT_EQ(std::vector<uint8_t>(pac.begin() + static_cast<long>(at), pac.end()), std::vector<uint8_t>(6, 0));
}

} // namespace
