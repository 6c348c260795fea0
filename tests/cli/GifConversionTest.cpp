/*
 * Converts GIF fixtures with the executable and checks the PAC and PAA results. The fixture class
 * copies a GIF into a temporary directory and runs the converter there. The PAC test then loads
 * source and result with the program's own picture code and compares palettes and pixels, while
 * the PAA test reads just the leading format word.
 */
#include "CliSupport.h"
#include "formats/PictureFiles.h"
#include "picture/Picture.h"
#include "quantizer/SortPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const std::string kGifFixtures = std::string(TEXFORGE_FIXTURES) + "/gif/";

class GifConversion : public ::testing::Test {
protected:
    // Each call overwrites source.gif, so afterwards that file is the source of the latest
    // conversion.
    RunResult Convert(const std::string& fixture, const std::string& destination)
    {
        WriteBytes(dir / "source.gif", ReadBytes(kGifFixtures + fixture));
        return RunIn(dir, {"source.gif", destination});
    }

    TempDir dir;
};

int Channel(uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

TEST_F(GifConversion, PacKeepsTheGifPaletteAndItsColours)
{
    const RunResult result = Convert("rose.gif", "out.pac");
    ASSERT_EQ(result.status, 0) << result.output;
    Picture gif, pac;
    ASSERT_EQ(LoadPicture(gif, dir / "source.gif"), 0);
    ASSERT_EQ(LoadPicture(pac, dir / "out.pac"), 0);
    // The PAC palette is expected in sorted order, so the GIF's entries are sorted the same way
    // before the two are compared one by one.
    SortPalette(gif);
    ASSERT_EQ(pac.paletteSize, gif.paletteSize);
    EXPECT_TRUE(std::equal(pac.palette, pac.palette + pac.paletteSize, gif.palette));
    ASSERT_EQ(pac.width, gif.width);
    ASSERT_EQ(pac.height, gif.height);
    // Texels map back to their own entry, or to one that the lookup cache
    // found for a colour of the same 5:5:5 cell, whose error the dither spreads.
    gif.Expand();
    pac.Expand();
    int64_t exact = 0;
    for (int64_t i = 0; i < gif.PixelCount(); ++i) {
        exact += pac.pixels[i] == gif.pixels[i];
        for (int shift : {16, 8, 0})
            ASSERT_NEAR(Channel(pac.pixels[i], shift), Channel(gif.pixels[i], shift), 24) << i;
    }
    // Bounds how many pixels may differ at all: of 1000, 751 exact ones pass and 750 do not.
    EXPECT_GT(exact, gif.PixelCount() * 3 / 4);
}

TEST_F(GifConversion, PaaChoosesTheLayoutByGreyness)
{
    ASSERT_EQ(Convert("palette256.gif", "grey.paa").status, 0);
    ASSERT_EQ(Convert("colours16.gif", "colour.paa").status, 0);
    const std::vector<uint8_t> grey = ReadBytes(dir / "grey.paa");
    const std::vector<uint8_t> colour = ReadBytes(dir / "colour.paa");
    // Stops the test before bytes 0 and 1 are read from a shorter file.
    ASSERT_GE(grey.size(), 2u);
    ASSERT_GE(colour.size(), 2u);
    EXPECT_EQ(grey[0] | grey[1] << 8, 0x8080);
    EXPECT_EQ(colour[0] | colour[1] << 8, 0x4444);
}

} // namespace
