/*
 * Loads pictures by name, saves them as TGA and reads them back, and checks the colour list and
 * the alpha switches of Picture. Colours in memory carry either transparency or opacity in the top
 * byte, and alphaIsOpacity says which, so the expected values depend on that flag. A picture
 * loaded from a TGA uses opacity, while the built-in transparent source uses transparency. Files
 * go into a temporary folder made by each test that needs one.
 */
#include "PictureSupport.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "formats/PictureFiles.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureLoad, TransparentSourceIsEightByEightClearBlack)
{
    // The built-in name matches in either case and needs no file.
    for (const char* name : {"#transparent#", "#TRANSPARENT#"}) {
        Picture picture;
        ASSERT_EQ(LoadPicture(picture, name), 0) << name;
        EXPECT_EQ(picture.width, 8);
        EXPECT_EQ(picture.height, 8);
        ASSERT_NE(picture.pixels, nullptr);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(picture.pixels[i], 0xFF000000u);
        EXPECT_TRUE(picture.premultiplied);
        EXPECT_TRUE(picture.hardAlpha);
        EXPECT_FALSE(picture.alphaIsOpacity);
        EXPECT_EQ(picture.paletteSize, 0);
    }
}

TEST(PictureLoad, NamesWithoutAKnownExtensionFail)
{
    // Both files hold valid TGA data, so only their names can make the load fail.
    TempDir dir;
    WriteBytes(dir / "archive.tga.bak", MakeFlatTga32(2, 2, 0xFF102030));
    WriteBytes(dir / "texture", MakeFlatTga32(2, 2, 0xFF102030));
    // The built-in name must stand alone, without a folder before it. Only the last extension
    // counts, and a dot in a folder name is not one.
    for (const std::string& name :
         {std::string("dir/#transparent#"), dir / "archive.tga.bak", dir / "texture", std::string("old.dir/texture")}) {
        Picture picture;
        EXPECT_EQ(LoadPicture(picture, name), -1) << name;
        EXPECT_FALSE(picture.HasContent()) << name;
    }
}

TEST(PictureLoad, ExtensionCaseIsIgnored)
{
    TempDir dir;
    WriteBytes(dir / "Bricks.TgA", MakeFlatTga32(3, 2, 0xFF102030));
    Picture picture;
    ASSERT_EQ(LoadPicture(picture, dir / "Bricks.TgA"), 0);
    EXPECT_EQ(picture.width, 3);
    EXPECT_TRUE(picture.alphaIsOpacity);
    EXPECT_FALSE(picture.premultiplied);
}

TEST(PictureSave, TransparentSourceAsTgaIsClearBlackInOpacity)
{
    TempDir dir;
    Picture picture;
    ASSERT_EQ(LoadPicture(picture, "#transparent#"), 0);
    ASSERT_EQ(SavePicture(picture, dir / "t.tga"), 0);
    const WrittenTga tga = ReadTga32(dir / "t.tga");
    EXPECT_EQ(tga.width, 8);
    EXPECT_EQ(tga.height, 8);
    // Clear black is 0xFF000000 in the transparency convention but 0 in the file, which stores
    // opacity.
    EXPECT_EQ(tga.pixels, std::vector<uint32_t>(64, 0));

    Picture reloaded;
    ASSERT_EQ(LoadPicture(reloaded, dir / "t.tga"), 0);
    EXPECT_EQ(reloaded.pixels[0], 0u);
    EXPECT_TRUE(reloaded.alphaIsOpacity);
}

TEST(PictureSave, PalettisedPictureAsTgaWritesOpaqueColoursAndClearKeys)
{
    TempDir dir;
    Picture picture;
    SetPalette(picture, {0x00123456, kColourKey});
    SetIndices(picture, 2, 1, {0, 1});
    ASSERT_EQ(SavePicture(picture, dir / "p.tga"), 0);
    Picture reloaded;
    ASSERT_EQ(LoadPicture(reloaded, dir / "p.tga"), 0);
    // The palette entry has transparency 0, which is written as opacity 255; the key loses its
    // magenta as well and becomes 0.
    EXPECT_EQ(reloaded.pixels[0], 0xFF123456u);
    EXPECT_EQ(reloaded.pixels[1], 0x00000000u);
}

TEST(PictureSave, FailedWriteLeavesTheOlderDestinationUntouched)
{
    TempDir dir;
    const std::vector<uint8_t> older = MakeFlatTga32(2, 2, 0xFF000000);
    WriteBytes(dir / "out.tga", older);
    Picture empty; // no colour plane: the writer fails
    // The destination already exists, so a writer that emptied it before failing would destroy the
    // older bytes.
    EXPECT_EQ(SavePicture(empty, dir / "out.tga"), -1);
    ExpectSameBytes(ReadBytes(dir / "out.tga"), older);

    Picture picture;
    ASSERT_EQ(LoadPicture(picture, "#transparent#"), 0);
    // Saving does not create the missing folder either.
    EXPECT_EQ(SavePicture(picture, dir / "missing-folder/out.tga"), -1);
    EXPECT_FALSE(FileExists(dir / "missing-folder"));
}

// A palette of count distinct colours from first on (steps of 0x010000).
void SetDistinctPalette(Picture& picture, uint32_t first, uint32_t count)
{
    // Only the red byte steps, so the red byte of first plus count must not exceed 256, or the
    // carry would reach the top byte.
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back(first + 0x010000u * i);
    SetPalette(picture, entries);
}

// The list grows by 64 entries at a time. Growing moves it to a new block (the
// old one is still held while the new one is filled), so where its storage
// stays put it had room, and where it moves it was full.
TEST(PictureColours, CollectPaletteColoursAddsEachColourOnceAndGrowsBy64)
{
    Picture target, a, b;
    SetPalette(a, {0x000000, 0x111111, 0x222222}); // the first entry counts like any other
    SetPalette(b, {0x222222, 0x333333});
    target.CollectPaletteColours(a);
    target.CollectPaletteColours(b);
    // 0x222222 is in both palettes but is listed once: 3 + 2 - 1 = 4. New colours go to the end in
    // palette order.
    ASSERT_EQ(target.requiredColours.size(), 4u);
    EXPECT_EQ(target.requiredColours[3], 0x333333u);

    const uint32_t* const first = target.requiredColours.data();
    Picture fill, over;
    // 4 + 60 = 64 fills the first block exactly. The new colours run from 0x400000 to 0x7B0000 and
    // match none of the four already listed, so each one is added.
    SetDistinctPalette(fill, 0x400000, 60);
    target.CollectPaletteColours(fill);
    ASSERT_EQ(target.requiredColours.size(), 64u);
    EXPECT_EQ(target.requiredColours.data(), first);
    // The blue byte of 1 sets this colour apart from the 60 before it, so it needs a 65th place.
    SetDistinctPalette(over, 0x400001, 1);
    target.CollectPaletteColours(over);
    ASSERT_EQ(target.requiredColours.size(), 65u);
    EXPECT_NE(target.requiredColours.data(), first);

    // 65 colours at once: two steps, room for 128.
    Picture many, upTo128, beyond;
    SetDistinctPalette(many, 0x0A0000, 65);
    // Assigning a new vector gives up the old block; clear() would keep its capacity and hide the
    // growth from nothing.
    target.requiredColours = std::vector<uint32_t>(); // storage released
    target.CollectPaletteColours(many);
    ASSERT_EQ(target.requiredColours.size(), 65u);
    const uint32_t* const second = target.requiredColours.data();
    // 65 + 63 = 128, the last count that fits the two steps. The different blue byte again keeps
    // the colours distinct from those listed.
    SetDistinctPalette(upTo128, 0x0A0002, 63);
    target.CollectPaletteColours(upTo128);
    ASSERT_EQ(target.requiredColours.size(), 128u);
    EXPECT_EQ(target.requiredColours.data(), second);
    SetDistinctPalette(beyond, 0x0A0003, 1);
    target.CollectPaletteColours(beyond);
    ASSERT_EQ(target.requiredColours.size(), 129u);
    EXPECT_NE(target.requiredColours.data(), second);
}

TEST(PictureColours, AlphaConventionSwitchesInvertOnlyTheAlphaByte)
{
    Picture picture;
    // Each switch replaces alpha by 255 - alpha: 0x40 is 64, and 255 - 64 = 191 is 0xBF. A switch
    // that ignored the current convention would invert twice and spoil the colours on the repeated
    // call below.
    SetPixels(picture, 2, 1, {0xFF123456, 0x40ABCDEF}, Alpha::Opacity);
    picture.UseTransparency();
    EXPECT_FALSE(picture.alphaIsOpacity);
    EXPECT_EQ(picture.pixels[0], 0x00123456u);
    EXPECT_EQ(picture.pixels[1], 0xBFABCDEFu);
    picture.UseTransparency(); // already in the transparency convention
    EXPECT_EQ(picture.pixels[0], 0x00123456u);
    picture.UseOpacity();
    EXPECT_TRUE(picture.alphaIsOpacity);
    EXPECT_EQ(picture.pixels[1], 0x40ABCDEFu);
}

} // namespace
