#include "PictureSupport.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The factor is f = 1 / (1 - transparency / 255), applied to the three colour bytes while the
// alpha byte stays as it is.
TEST(UnpremultiplyColour, Cases)
{
    struct Case {
        uint32_t colour;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00123456, 0x00123456}, // opaque: unchanged
        {0xFF123456, 0xFF000000}, // fully transparent
        {0x80404040, 0x80818181}, // f = 255/127: 64 x 2.00787 = 128.50 -> 129
        {0xFE010203, 0xFEFFFFFF}, // f = 255: limited to 255
        // f = 1/(1 - 249/255) in double is 42.5 as a float: the tie rounds to
        // even (a float-only quotient would be 42.500004 and give 43).
        {0xF9010101, 0xF92A2A2A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnpremultiplyColour(c.colour), c.expected) << std::hex << c.colour;
}

TEST(NearestPaletteIndex, ExactMatchThenSmallestDistanceSkippingTheKey)
{
    Picture picture;
    // The distance is the sum of the squared channel differences: 0x00000808 is 8 away in green
    // and in blue from entries 0 and 1, so 64 + 64 each. Passing 256 exceeds the five entries and
    // searches them all.
    SetPalette(picture, {0x00000010, 0x00001000, kColourKey, 0x00F000F0, 0x00FF00FF});
    // Equal distances (128 each): the lower index.
    EXPECT_EQ(picture.NearestPaletteIndex(0x00000808, 256), 0);
    // The key is found only by an exact match, and then the first copy.
    EXPECT_EQ(picture.NearestPaletteIndex(kColourKey, 256), 2);
    // The key is only 1 + 1 = 2 away, but it is skipped, so entry 3 wins at 14 x 14 x 2 = 392.
    // Otherwise near-magenta colours would turn transparent.
    EXPECT_EQ(picture.NearestPaletteIndex(0x00FE00FE, 256), 3);
    // The alpha byte takes part in the exact match only.
    EXPECT_EQ(picture.NearestPaletteIndex(0x80001000, 256), 1);
    // n limits the entries; out-of-range n means the whole palette.
    EXPECT_EQ(picture.NearestPaletteIndex(0x00F000F0, 2), 0);
    EXPECT_EQ(picture.NearestPaletteIndex(0x00F000F0, -1), 3);
    // An empty palette still answers 0, so a caller can't tell this from a real match with entry
    // 0.
    picture.paletteSize = 0;
    EXPECT_EQ(picture.NearestPaletteIndex(0x00F000F0, 256), 0);
}

TEST(PaletteIndexOf, CachesTheFirstAnswerOfEachCell)
{
    Picture picture;
    SetPalette(picture, {0x00FFFFFF, 0x00000000, 0x00060606, 0x00101010});
    // Distance 12 to entry 2, against 192 to both black and entry 3.
    EXPECT_EQ(picture.PaletteIndexOf(0x00080808), 2);
    ASSERT_NE(picture.lookupCache, nullptr);
    // The cell number takes the top five bits of each channel: 0x08 >> 3 is 1, and 0x0F >> 3 is 1
    // as well, so both greys of this test share a cell.
    EXPECT_EQ(picture.lookupCache[1 << 10 | 1 << 5 | 1], 2);
    // Same 5:5:5 cell: the cached answer, though entry 3 is nearer.
    EXPECT_EQ(picture.NearestPaletteIndex(0x000F0F0F, 256), 3);
    EXPECT_EQ(picture.PaletteIndexOf(0x000F0F0F), 2);
}

TEST(PaletteIndexOf, AnswersZeroAndOneAreDecidedAgainBetweenTheFirstTwoEntries)
{
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00FFFFFF, 0x00070707});
    EXPECT_EQ(picture.PaletteIndexOf(0x00000000), 0);
    // The cell holds 1 although the answer was 0: a cached 0 or 1 doesn't name the entry, it only
    // says that the first two must be compared again.
    EXPECT_EQ(picture.lookupCache[0], 1);
    // Entry 2 is exact, but only entries 0 and 1 take part now.
    EXPECT_EQ(picture.PaletteIndexOf(0x00070707), 0);

    // The same at the bright end: 0xFF and 0xF8 both give 31 after the shift, so entry 2 loses its
    // exact match to white.
    SetPalette(picture, {0x00000000, 0x00FFFFFF, 0x00F8F8F8});
    EXPECT_EQ(picture.PaletteIndexOf(0x00FFFFFF), 1);
    EXPECT_EQ(picture.PaletteIndexOf(0x00F8F8F8), 1);
}

TEST(PaletteIndexOf, KeyUsesTheLastEntryOrTheNearestOtherEntry)
{
    Picture picture;
    SetPalette(picture, {0x00FFFFFF, 0x00000000, kColourKey});
    EXPECT_EQ(picture.PaletteIndexOf(kColourKey), 2);
    EXPECT_EQ(picture.lookupCache, nullptr) << "the key bypasses the cache";
    // The last entry is not the key here, so the palette is searched: entry 1 is 15 x 15 x 2 = 450
    // from magenta, and the green last entry is far off.
    SetPalette(picture, {0x00000000, 0x00F000F0, 0x0000FF00});
    EXPECT_EQ(picture.PaletteIndexOf(kColourKey), 1);
}

TEST(PaletteIndexOf, StaleCacheAnswerBeyondThePaletteIsReplacedByTheLastEntry)
{
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00FFFFFF, 0x00808080, 0x00404040});
    EXPECT_EQ(picture.PaletteIndexOf(0x00404040), 3);
    // Shrinking the palette directly leaves the cached 3 in place. A new search would give 0, as
    // 0x40 is nearer to black than to white, so the answer 1 shows that the last entry is taken
    // without searching.
    picture.paletteSize = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(picture.PaletteIndexOf(0x00404040), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Color<0\n");
}

// Exact matches leave no error to diffuse, so no texel may influence another.
TEST(MapToPalette, ExactPaletteColoursMapToThemselves)
{
    Picture picture;
    const std::vector<uint32_t> entries = {0x00000000, 0x00FFFFFF, 0x00FF0000, 0x0000FF00,
                                           0x000000FF, 0x00808080, 0x00204060, 0x00C0A080};
    SetPalette(picture, entries);
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 16 * 16; ++i) {
        // Neighbours differ, and each row starts three entries further on: i = 16 gives (112 + 3)
        // % 8 = 3.
        const int index = (i * 7 + i / 16 * 3) % 8;
        pixels.push_back(entries[index]);
        expected.push_back(static_cast<uint8_t>(index));
    }
    SetPixels(picture, 16, 16, pixels);
    picture.MapToPalette();
    ASSERT_NE(picture.indices, nullptr);
    EXPECT_EQ(IndicesOf(picture), expected);
    EXPECT_NE(picture.pixels, nullptr) << "the colour plane is kept";
}

TEST(MapToPalette, DiffusesTheRoundedOffErrorToTheRight)
{
    // Grey 128 between black and white: 128 -> white (error -127);
    // 128 - 127 x 7/48 = 109.48 -> black; 128 - 127 x 5/48 + 109.48 x 7/48
    // = 130.74 -> white.
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00FFFFFF});
    SetPixels(picture, 3, 1, {0x00808080, 0x00808080, 0x00808080});
    picture.MapToPalette();
    EXPECT_EQ(IndicesOf(picture), (std::vector<uint8_t>{1, 0, 1}));
}

// A dark area that the palette cannot reach (its nearest entry is lighter)
// beside bright detail. Each dark texel spreads at most 32 per channel, so
// the error cannot wind up and swallow the detail; unlimited, it would drag
// every detail texel down to the grey entry.
TEST(MapToPalette, LimitedErrorKeepsDetailBesideAnUnreachableArea)
{
    using Mapping = void (Picture::*)(ProducedBytes*);
    const struct {
        const char* what;
        Mapping map;
    } mappings[] = {{"cached", &Picture::MapToPalette}, {"exact", &Picture::MapToPaletteExactly}};
    for (const auto& mapping : mappings) {
        Picture picture;
        SetPalette(picture, {0x00505050, 0x00E0E0E0, 0x00FF0000, kColourKey});
        std::vector<uint32_t> pixels;
        std::vector<int> detail; // texel -> expected index, -1 in the dark area
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const bool bright = y >= 8 && x >= 4 && x < 12;
                pixels.push_back(!bright ? 0x00101010 : (x + y) % 2 ? 0x00E0E0E0 : 0x00FF0000);
                detail.push_back(!bright ? -1 : (x + y) % 2 ? 1 : 2);
            }
        }
        SetPixels(picture, 16, 16, pixels);
        (picture.*mapping.map)(nullptr);
        const std::vector<uint8_t> indices = IndicesOf(picture);
        ASSERT_EQ(indices.size(), pixels.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            if (detail[i] >= 0)
                EXPECT_EQ(indices[i], detail[i]) << mapping.what << " texel " << i;
            else
                EXPECT_EQ(indices[i], 0) << mapping.what << " texel " << i;
        }
    }
}

TEST(MapToPalette, AlphaThresholdAndKey)
{
    Picture picture;
    SetPalette(picture, {0x00FFFFFF, 0x00000000, kColourKey});
    struct Case {
        uint32_t pixel;
        uint8_t expected;
    };
    const Case cases[] = {
        {0x80FFFFFF, 2}, // transparency 128: transparent
        {0x7FFFFFFF, 0}, // 127: opaque
        {0x00FF00FF, 2}, // opaque magenta is the key
        {0xFF000000, 2},
    };
    for (const Case& c : cases) {
        // One texel per picture, so no diffused error can shift the threshold.
        SetPixels(picture, 1, 1, {c.pixel});
        picture.MapToPalette();
        EXPECT_EQ(picture.indices[0], c.expected) << std::hex << c.pixel;
    }
}

// The texels are black below their alpha, yet they don't get the black entry 0: a transparent
// texel is looked up as magenta, and entry 1 is nearest to that.
TEST(MapToPalette, TransparentTexelsWithoutAKeyEntryTakeTheEntryNearestToMagenta)
{
    Picture picture;
    SetPalette(picture, {0x00000000, 0x00F000F0, 0x0000FF00});
    SetPixels(picture, 2, 1, {0xFF000000, 0xFF000000});
    picture.MapToPalette();
    EXPECT_EQ(IndicesOf(picture), (std::vector<uint8_t>{1, 1}));
}

// With hardAlpha each texel is compared with the threshold alone, and 127 stays below it. Without
// it the alpha error is diffused too: the first texel is taken as 0 and passes on its 127, which
// lifts some later texels over the threshold. About 127/255 of the area, near half, should then be
// transparent.
TEST(MapToPalette, HardAlphaKeepsAnAreaOfAlpha127Opaque)
{
    Picture picture;
    SetPalette(picture, {0x00FFFFFF, kColourKey});
    const std::vector<uint32_t> pixels(32 * 32, 0x7FFFFFFF);
    SetPixels(picture, 32, 32, pixels);

    picture.hardAlpha = true;
    picture.MapToPalette();
    const std::vector<uint8_t> hard = IndicesOf(picture);
    EXPECT_EQ(std::count(hard.begin(), hard.end(), 1), 0);

    picture.hardAlpha = false;
    picture.MapToPalette();
    const std::vector<uint8_t> soft = IndicesOf(picture);
    const auto transparent = std::count(soft.begin(), soft.end(), 1);
    EXPECT_GT(transparent, 32 * 32 * 40 / 100);
    EXPECT_LT(transparent, 32 * 32 * 60 / 100);
    EXPECT_EQ(soft[0], 0) << "the first texel has no error yet";
}

TEST(MapToPalette, PremultipliedColoursAreUnpremultipliedBeforeTheLookup)
{
    Picture picture;
    SetPalette(picture, {0x00404040, 0x00808080, kColourKey});
    // Transparency 0x7F: unpremultiplied, 0x3F becomes 63 x 255/128 = 125.5 -> 126,
    // nearest 0x80; as it stands it is nearest 0x40.
    SetPixels(picture, 1, 1, {0x7F3F3F3F});
    picture.premultiplied = true;
    picture.MapToPalette();
    EXPECT_EQ(picture.indices[0], 1);
    // Only the flag changes. The answer 0 also shows that the first run left the stored pixels
    // premultiplied: a plane rewritten to 126 would give 1 again.
    picture.premultiplied = false;
    picture.MapToPalette();
    EXPECT_EQ(picture.indices[0], 0);
}

TEST(MapToPalette, NothingWithoutPaletteOrColourPlane)
{
    Picture picture;
    SetPixels(picture, 2, 2, {0, 0, 0, 0});
    picture.paletteSize = 0;
    picture.MapToPalette();
    EXPECT_EQ(picture.indices, nullptr);

    Picture empty;
    SetPalette(empty, {0x00FFFFFF});
    empty.MapToPalette();
    EXPECT_EQ(empty.indices, nullptr);
}

} // namespace
