#include "CliSupport.h"
#include "SameBytes.h"
#include "formats/PictureFiles.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Four flat sources whose blends stay within few 5:5:5 cells, so the palette
// holds every blended cell. A texel then maps to its own cell's colour or, when
// the lookup cache answers for a neighbour in the same cell first, to the next
// cell: within 15 of the exact value in each channel. (A cell's colour is the
// mean of its pixels, which lies up to 15 from a value of the next cell; when
// it was the cell's lowest member, that was 8. The flat black corner comes out
// as 12, 12, 0 through the cache.)
constexpr uint32_t kSource1 = 0xFF000000; // opaque black
constexpr uint32_t kSource2 = 0xFF400000; // red 64
constexpr uint32_t kSource3 = 0xFF004000; // green 64
constexpr uint32_t kSource4 = 0xFF404000; // red and green 64

class Combine : public ::testing::Test {
protected:
    void WriteSources(int size)
    {
        WriteBytes(dir / "s1.tga", MakeFlatTga32(size, size, kSource1));
        WriteBytes(dir / "s2.tga", MakeFlatTga32(size, size, kSource2));
        WriteBytes(dir / "s3.tga", MakeFlatTga32(size, size, kSource3));
        WriteBytes(dir / "s4.tga", MakeFlatTga32(size, size, kSource4));
    }

    RunResult Combine4(const std::vector<std::string>& options, const std::string& destination = "out.pac")
    {
        std::vector<std::string> arguments = {"-combine"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"s1.tga", "s2.tga", "s3.tga", "s4.tga", destination});
        return RunIn(dir, arguments);
    }

    // Colour of texel (x, y) of the written texture's first level, opaque
    // colours as 0x00RRGGBB.
    uint32_t TexelOf(const Picture& picture, int x, int y)
    {
        return picture.palette[picture.indices[y * picture.width + x]];
    }

    void LoadResult(Picture& picture, const std::string& name = "out.pac")
    {
        ASSERT_EQ(LoadPicture(picture, dir / name), 0);
        ASSERT_NE(picture.indices, nullptr);
    }

    TempDir dir;
};

int Channel(uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

void ExpectWithinOneCell(uint32_t texel, uint32_t expected, int x, int y)
{
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(Channel(texel, shift), Channel(expected, shift), 15) << x << "," << y << " channel " << shift;
}

TEST_F(Combine, BandsShowTheCornerSourcesAndTheMiddleBlendsBilinearly)
{
    WriteSources(256);
    const RunResult result = Combine4({});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "out.pac=s1.tga+s2.tga+s3.tga+s4.tga\n");
    Picture picture;
    LoadResult(picture);
    ASSERT_EQ(picture.width, 256);
    for (int y : {0, 31, 224, 255}) {
        const bool lastRows = y >= 224;
        for (int x : {0, 31, 32, 224, 225, 255}) {
            const bool lastColumns = x >= 224;
            const uint32_t expected =
                lastRows ? (lastColumns ? kSource1 : kSource2) : (lastColumns ? kSource3 : kSource4);
            ExpectWithinOneCell(TexelOf(picture, x, y), expected, x, y);
        }
    }
    // In the middle each texel stays within the dither's reach of the exact
    // bilinear value: red runs with the column, green with the row.
    for (int y = 32; y <= 224; y += 16) {
        for (int x = 32; x <= 224; x += 16) {
            const float fx = (x - 32) / 192.0f, fy = (y - 32) / 192.0f;
            const uint32_t texel = TexelOf(picture, x, y);
            EXPECT_NEAR(Channel(texel, 16), 64 * (1 - fx), 12) << x << "," << y;
            EXPECT_NEAR(Channel(texel, 8), 64 * (1 - fy), 12) << x << "," << y;
        }
    }
}

TEST_F(Combine, BorderFractionSetsTheBandWidth)
{
    WriteSources(64);
    ASSERT_EQ(Combine4({"-xborder=0.25"}).status, 0);
    Picture picture;
    LoadResult(picture);
    // Top band (yb = 8): weight 0 up to column 16, 1 from column 48.
    ExpectWithinOneCell(TexelOf(picture, 16, 0), kSource4, 16, 0);
    ExpectWithinOneCell(TexelOf(picture, 48, 0), kSource3, 48, 0);
    ExpectWithinOneCell(TexelOf(picture, 15, 7), kSource4, 15, 7);
    EXPECT_NEAR(Channel(TexelOf(picture, 32, 0), 16), 32, 8);
}

// The colours such borders give are checked on the combine itself, in the
// driver's tests; here they go through the command line to a written texture.
TEST_F(Combine, BordersOutsideTheDocumentedRangeStillGiveDefinedColours)
{
    WriteSources(64);
    for (const char* border : {"-xborder=0.5", "-xborder=-1", "-xborder=nan", "-xborder=1e30", "-yborder=-inf"}) {
        std::remove((dir / "out.pac").c_str());
        const RunResult result = Combine4({border});
        EXPECT_EQ(result.status, 0) << border << result.output;
        Picture picture;
        LoadResult(picture);
    }
}

TEST_F(Combine, MaskAndWater)
{
    WriteSources(64);
    WriteBytes(dir / "black.tga", MakeFlatTga32(64, 64, 0xFF000000));
    WriteBytes(dir / "white.tga", MakeFlatTga32(64, 64, 0xFFFFFFFF));
    WriteBytes(dir / "water.tga", MakeFlatTga32(32, 32, 0xFF000080)); // half size: doubled first
    ASSERT_EQ(Combine4({}, "plain.pac").status, 0);
    const std::vector<uint8_t> plain = ReadBytes(dir / "plain.pac");

    const std::vector<std::vector<std::string>> unchanged = {
        {"-mask=black.tga", "-water=water.tga"}, {"-mask=white.tga"}, {"-water=water.tga"}};
    for (const auto& options : unchanged) {
        std::remove((dir / "out.pac").c_str());
        const RunResult result = Combine4(options);
        ASSERT_EQ(result.status, 0) << result.output;
        ExpectSameBytes(ReadBytes(dir / "out.pac"), plain) << options[0];
    }

    std::remove((dir / "out.pac").c_str());
    ASSERT_EQ(Combine4({"-mask=white.tga", "-water=water.tga"}).status, 0);
    Picture picture;
    LoadResult(picture);
    // The doubled water is 01 01 81 in three texels of four and 00 00 80 in
    // the fourth, all in one 5:5:5 cell, whose colour is their mean (it was
    // the cell's lowest member, 00 00 80).
    for (int i = 0; i < 64 * 64; i += 97)
        EXPECT_EQ(picture.palette[picture.indices[i]], 0x010181u) << i;
}

TEST_F(Combine, PaaDestinationGetsRunLengthPacContent)
{
    WriteSources(64);
    ASSERT_EQ(Combine4({}, "out.paa").status, 0);
    const std::vector<uint8_t> bytes = ReadBytes(dir / "out.paa");
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "GGATCGVA");
    const size_t level = 16 + 2 + 3 * (bytes[16] | bytes[17] << 8);
    EXPECT_EQ(bytes[level] | bytes[level + 1] << 8, 64); // width, no 1234 marker
    EXPECT_EQ(bytes[level + 2] | bytes[level + 3] << 8, 64);
}

TEST_F(Combine, UpToDateCombineIsSkippedUntilAnInputChanges)
{
    WriteSources(64);
    WriteBytes(dir / "black.tga", MakeFlatTga32(64, 64, 0xFF000000));
    ASSERT_EQ(Combine4({"-mask=black.tga"}).status, 0);
    const RunResult again = Combine4({"-mask=black.tga"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, "Bank black.tga\n");
    SetFileTime(dir / "black.tga", 4000000000);
    const RunResult touched = Combine4({"-mask=black.tga"});
    EXPECT_EQ(touched.output, "Bank black.tga\nout.pac=s1.tga+s2.tga+s3.tga+s4.tga\n");
}

TEST_F(Combine, Failures)
{
    WriteSources(64);
    WriteBytes(dir / "s5.tga", MakeFlatTga32(32, 64, kSource1));
    struct Case {
        std::vector<std::string> arguments;
        const char* output;
        const char* errors;
    };
    const char* const missing = ": cannot open" NO_SUCH_FILE "\n";
    const Case cases[] = {
        {{"-mask=none.tga", "s1.tga", "s2.tga", "s3.tga", "s4.tga", "out.pac"}, "Bank none.tga\n", "none.tga"},
        {{"-water=none.tga", "s1.tga", "s2.tga", "s3.tga", "s4.tga", "out.pac"}, "Water none.tga\n", "none.tga"},
        {{"none.tga", "s2.tga", "s3.tga", "s4.tga", "out.pac"}, "out.pac=none.tga+s2.tga+s3.tga+s4.tga\n", "none.tga"},
        {{"s1.tga", "none.tga", "s3.tga", "s4.tga", "out.pac"}, "out.pac=s1.tga+none.tga+s3.tga+s4.tga\n", "none.tga"},
        {{"s1.tga", "s2.tga", "s3.tga", "none.tga", "out.pac"},
         "out.pac=s1.tga+s2.tga+s3.tga+none.tga\nCannot load s1.tga,s2.tga.\n",
         "none.tga"},
        {{"s1.tga", "s2.tga", "s3.tga", "s4.tga", "missing/out.pac"},
         "missing/out.pac=s1.tga+s2.tga+s3.tga+s4.tga\nCannot save missing/out.pac.\n",
         "missing/out.pac: cannot create a file beside the destination" NO_SUCH_PATH "\n"},
        {{"s1.tga", "s2.tga", "s5.tga", "s4.tga", "out.pac"},
         "out.pac=s1.tga+s2.tga+s5.tga+s4.tga\n"
         "Cannot combine out.pac: source sizes differ (64x64, 64x64, 32x64, 64x64).\n",
         "out.pac: the four sources differ in size\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"-combine"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = RunIn(dir, arguments);
        EXPECT_EQ(result.status, 1) << c.output;
        EXPECT_EQ(result.output, c.output);
        const std::string reason = c.errors;
        const bool whole = reason.back() == '\n';
        EXPECT_EQ(result.errors, "texforge: " + reason + (whole ? "" : missing)) << c.output;
        EXPECT_FALSE(FileExists(dir / "out.pac"));
    }
}

// Nothing is newer than the texture, but an input is missing: the combine has
// failed, it is not up to date.
TEST_F(Combine, MissingInputOfAnUpToDateTextureFails)
{
    WriteSources(64);
    ASSERT_EQ(Combine4({}).status, 0);
    std::remove((dir / "s3.tga").c_str());
    RunResult result = Combine4({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "texforge: s3.tga: cannot open" NO_SUCH_FILE "\n");
}

TEST_F(Combine, OverlayThatCannotReachTheTextureSizeFailsTheCombine)
{
    WriteSources(64);
    WriteBytes(dir / "odd.tga", MakeFlatTga32(48, 48, 0xFFFFFFFF)); // 48 -> 96 -> 48: never 64
    const RunResult result = Combine4({"-mask=odd.tga", "-water=odd.tga"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Bank odd.tga\nWater odd.tga\nout.pac=s1.tga+s2.tga+s3.tga+s4.tga\n"
                             "Mask size 48x48 cannot be fitted to the texture size 64x64.\n");
    EXPECT_FALSE(FileExists(dir / "out.pac"));
}

// The transition shows every source, so it is no more readable than any.
TEST_F(Combine, TextureGetsThePermissionsAllItsSourcesShare)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits";
#endif
    WriteSources(64);
    const mode_t modes[] = {0644, 0640, 0664, 0604};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(chmod((dir / ("s" + std::to_string(i + 1) + ".tga")).c_str(), modes[i]), 0);
    const mode_t previous = umask(0);
    const RunResult result = Combine4({});
    umask(previous);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(ModeOf(dir / "out.pac"), 0600u);
}

} // namespace
