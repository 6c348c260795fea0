/*
 * Checks the PAC writer on pictures that already have a palette and on true-colour ones that need
 * one made. Small indexed pictures are compared byte for byte with files built by FileBytes.
 * Larger ones are parsed for their level sizes and palette order, then loaded again to compare
 * colours or indices. The rest covers failures: a destination that cannot be written, an edge too
 * long for its field and a packed level whose size does not fit.
 */
#include "EngineFiles.h"
#include "PictureSupport.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "formats/PictureFiles.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/Pac.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Bytes = std::vector<uint8_t>;

// A palettised 2 x 2 picture: white and the colour key on a diagonal.
void MakeIndexedPicture(Picture& picture)
{
    SetPalette(picture, {0x00FFFFFF, 0x00FF00FF});
    SetIndices(picture, 2, 2, {0, 1, 1, 0});
}

// The part before the levels, shared by both packings. Key texels count as clear and do not tint
// the average, or green would fall below 0xFF. Two opaque texels of four give an alpha of 127.5,
// rounded up to 0x80.
Bytes Header()
{
    // Average colour: white where opaque, half of the texels opaque.
    return FileBytes().Tag("CGVA", {0xFF, 0xFF, 0xFF, 0x80}).Palette({0xFFFFFF, 0xFF00FF}).bytes;
}

TEST(PacWriter, PalettisedPictureWithLzssLevels)
{
    TempDir dir;
    Picture picture;
    MakeIndexedPicture(picture);
    ASSERT_EQ(SavePicture(picture, dir / "p.pac"), 0);
    ExpectSameBytes(
        ReadBytes(dir / "p.pac"),
        FileBytes().Bytes(Header()).Word(1234).Word(8765).Level(2, 2, Lzss({0, 1, 1, 0})).EndMarker().bytes);
}

TEST(PacWriter, RunLengthLevelsHaveNoMarker)
{
    TempDir dir;
    Picture picture;
    MakeIndexedPicture(picture);
    // The false argument selects run-length packing. A control byte below 0x80 announces its value
    // plus one plain indices, so 0x03 is followed by four. The pair of equal indices in the middle
    // is not made into a run.
    ASSERT_EQ(SavePac(picture, dir / "p.pac", false), 0);
    ExpectSameBytes(ReadBytes(dir / "p.pac"),
                    FileBytes().Bytes(Header()).Level(2, 2, {0x03, 0, 1, 1, 0}).EndMarker().bytes);
}

// Four flat quadrants: the level read back dithers each with palette entries
// whose mean is close to the quadrant's colour.
uint32_t Quadrant(int x, int y, int width, int height)
{
    static const uint32_t colours[4] = {0xFFC03010, 0xFF2080E0, 0xFF40FF40, 0xFF101010};
    // Doubling before dividing gives 0 or 1 for each half. In a 96 x 64 picture, x = 50 and y = 10
    // give 1 and 0, which picks the second colour.
    return colours[(x * 2 / width) + 2 * (y * 2 / height)];
}

// Within the quantizer's 5 bits per channel.
bool Close(uint32_t entry, uint32_t colour)
{
    // Five bits leave steps of 8, so 0xC0 matches 0xB8 but not 0xB7. The loop stops before alpha,
    // which palette entries do not carry.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(entry >> shift & 0xFF) - int(colour >> shift & 0xFF)) > 8)
            return false;
    return true;
}

TEST(PacWriter, TrueColourPictureGetsASortedPalette)
{
    const struct {
        int width, height;
        std::vector<int> widths;
    } cases[] = {
        {256, 256, {256, 128, 64, 32, 16, 8, 4, 2}},
        {96, 64, {96, 48, 24, 12, 6, 3}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        Picture picture;
        PaintPixels(
            picture, c.width, c.height, [&c](int x, int y) { return Quadrant(x, y, c.width, c.height); },
            Alpha::Opacity);
        ASSERT_EQ(SavePicture(picture, dir / "t.pac"), 0);
        // The palette made for the file is also left in the picture that was saved.
        EXPECT_GT(picture.paletteSize, 0);
        const ParsedTexture file = ParsePac(ReadBytes(dir / "t.pac"));
        ASSERT_TRUE(file.ok);
        std::vector<int> widths;
        for (const LevelRecord& level : file.levels) {
            EXPECT_TRUE(level.marked);
            widths.push_back(level.width);
        }
        EXPECT_EQ(widths, c.widths);
        // Entries run from the brightest to the darkest by the sum of their channels, and equal
        // sums may follow each other.
        for (size_t i = 1; i < file.palette.size(); ++i) {
            const auto brightness = [](uint32_t v) { return (v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF); };
            EXPECT_GE(brightness(file.palette[i - 1]), brightness(file.palette[i]));
        }

        Picture read;
        ASSERT_EQ(LoadPicture(read, dir / "t.pac"), 0);
        ASSERT_EQ(read.width, c.width);
        ASSERT_EQ(read.height, c.height);
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // The top left corner of the quadrant: number 3 of a 96 x 64 picture starts at 48, 32.
            const int x0 = quadrant % 2 * c.width / 2, y0 = quadrant / 2 * c.height / 2;
            int64_t sums[3] = {};
            for (int y = y0; y < y0 + c.height / 2; ++y)
                for (int x = x0; x < x0 + c.width / 2; ++x)
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += read.palette[read.indices[y * c.width + x]] >> (8 * channel) & 0xFF;
            // Single texels may be far from the flat colour because of the dithering, so only the
            // mean over the quadrant is compared.
            uint32_t mean = 0;
            for (int channel = 0; channel < 3; ++channel)
                mean |= static_cast<uint32_t>(sums[channel] / (c.width / 2 * c.height / 2)) << (8 * channel);
            EXPECT_TRUE(Close(mean, Quadrant(x0, y0, c.width, c.height))) << std::hex << mean;
        }
    }
}

// A palette that is already there is kept as it stands, unsorted, and every
// texel of an exact palette colour maps back to its own entry.
TEST(PacWriter, KeepsAnExistingPalette)
{
    TempDir dir;
    Picture picture;
    const std::vector<uint32_t> palette = {0x00203040, 0x00FFFFFF, 0x00FF00FF, 0x00000000, 0x00808080};
    SetPalette(picture, palette);
    Bytes indices(128);
    // Runs of five do not line up with the rows of 16. The second row starts inside a run, at 16 /
    // 5 = 3, so a wrong row width would shift the indices.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i / 5 % 5);
    SetIndices(picture, 16, 8, indices);
    ASSERT_EQ(SavePicture(picture, dir / "k.pac"), 0);
    Picture read;
    ASSERT_EQ(LoadPicture(read, dir / "k.pac"), 0);
    EXPECT_EQ(PaletteOf(read), palette);
    EXPECT_EQ(IndicesOf(read), indices);
    EXPECT_EQ(ParsePac(ReadBytes(dir / "k.pac")).levels.size(), 3u); // 16 x 8, 8 x 4, 4 x 2
}

TEST(PacWriter, FailsCleanly)
{
    TempDir dir;
    Picture picture;
    MakeIndexedPicture(picture);
    EXPECT_EQ(SavePicture(picture, dir / "missing/p.pac"), -1);
    EXPECT_FALSE(FileExists(dir / "missing"));

    // 70000 is more than a 16-bit edge can hold. The existing two-entry palette stays valid
    // because all the new indices are 0.
    SetIndices(picture, 70000, 1, Bytes(70000));
    EXPECT_EQ(SavePac(picture, dir / "wide.pac", false), -1);
    EXPECT_FALSE(FileExists(dir / "wide.pac"));
}

TEST(LevelWriting, PackedSizeMustFitItsField)
{
    ByteBuffer fits, tooLarge, out;
    // 0xFFFFFF is the largest number the 24-bit size field can hold, and one more byte makes the
    // block too large.
    const Bytes block(0xFFFFFF, 0);
    fits.Write(block.data(), block.size());
    tooLarge.Write(block.data(), block.size());
    tooLarge.Put(0);
    EXPECT_EQ(WritePackedLevel(out, tooLarge), -1);
    // The size has to be checked before anything is written, or a refused level would leave part
    // of itself in the output.
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_EQ(WritePackedLevel(out, fits), 0);
    EXPECT_EQ(out.Size(), 3u + 0xFFFFFF);
    ExpectSameBytes(Bytes(out.Data(), out.Data() + 3), (Bytes{0xFF, 0xFF, 0xFF}));

    const ByteBuffer empty;
    // An empty block is refused as well.
    EXPECT_EQ(WritePackedLevel(out, empty), -1);
}

} // namespace
