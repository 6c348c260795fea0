// The mip levels that the PAC and PAA writers make with opacity weighting on
// (the -best option) and off.

#include "EngineFiles.h"
#include "PictureSupport.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/MipHalving.h"
#include "formats/engine/Paa.h"
#include "formats/engine/Pac.h"
#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"
#include "picture/ColourWord.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kBright = 0xFF8844CC;
constexpr uint32_t kDarkened = 0xFF663399; // kBright x 3/4: what a clear black texel made of it

// 8 x 8: the left half kBright with a clear black texel in every 2 x 2 block,
// the right half opaque kDarkened (so that a palette holds both colours).
void PaintTexture(Picture& picture)
{
    PaintPixels(
        picture, 8, 8,
        [](int x, int y) { return x >= 4                       ? kDarkened
                                  : (x % 2 == 0 && y % 2 == 0) ? 0x00000000u
                                                               : kBright; },
        Alpha::Opacity);
}

// The bytes of the second level of a written file.
std::vector<uint8_t> SecondLevel(const ParsedTexture& file, size_t bytesPerTexel)
{
    EXPECT_GE(file.levels.size(), 2u);
    if (file.levels.size() < 2)
        return {};
    const LevelRecord& level = file.levels[1];
    std::vector<uint8_t> bytes(static_cast<size_t>(level.width) * level.height * bytesPerTexel);
    MemorySource packed(level.packed.data(), level.packed.size());
    EXPECT_EQ(LzssDecode(bytes.data(), packed, static_cast<int64_t>(bytes.size())), 0);
    return bytes;
}

// The -best option's settings, or a plain run's.
class OpacityWeightedMips : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        settings.opacityWeightedMips = GetParam();
        settings.bestPalettes = GetParam();
    }
    ConversionSettings settings;
};

// In the second level, the left half's texels keep kBright with opacity
// weighting; plain halving mixes in the clear black and darkens them to
// kDarkened. Alpha is averaged alike either way (3 x 255 / 4 = 191).
TEST_P(OpacityWeightedMips, PaaLevelsKeepTheOpaqueColours)
{
    Picture picture;
    PaintTexture(picture);
    ByteBuffer out;
    ASSERT_EQ(WritePaa4444(picture, out, settings), 0);
    const std::vector<uint8_t> level =
        SecondLevel(ParsePaa(std::vector<uint8_t>(out.Data(), out.Data() + out.Size())), 2);
    ASSERT_EQ(level.size(), 32u);
    // 4:4:4:4 of alpha 191 with kBright (8, 4, 12) or kDarkened (6, 3, 9).
    const uint16_t expected = GetParam() ? 0xB84C : 0xB639;
    for (int i = 0; i < 16; ++i) {
        if (i % 4 < 2) {
            EXPECT_EQ(level[2 * i] | level[2 * i + 1] << 8, expected) << i;
        }
    }
}

TEST_P(OpacityWeightedMips, PacLevelsKeepTheOpaqueColours)
{
    Picture picture;
    PaintTexture(picture);
    ByteBuffer out;
    ASSERT_EQ(WritePac(picture, out, true, settings), 0);
    const ParsedTexture pac = ParsePac(std::vector<uint8_t>(out.Data(), out.Data() + out.Size()));
    const std::vector<uint8_t> level = SecondLevel(pac, 1);
    ASSERT_EQ(level.size(), 16u);
    const uint32_t expected = (GetParam() ? kBright : kDarkened) & 0x00FFFFFF;
    int opaque = 0;
    for (int i = 0; i < 16; ++i) {
        ASSERT_LT(level[i], pac.palette.size());
        const uint32_t entry = pac.palette[level[i]];
        // The soft alpha of the level's left half dithers some texels to the key.
        if (i % 4 < 2 && entry != kColourKey) {
            EXPECT_EQ(entry, expected) << i;
            ++opaque;
        }
    }
    EXPECT_GT(opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, OpacityWeightedMips, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Best" : "Plain"; });

} // namespace
