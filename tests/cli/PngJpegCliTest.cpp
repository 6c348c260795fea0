// PNG and JPEG files written by real encoders, converted through the texforge
// executable and compared with other decoders' pixels (checked in under
// tests/fixtures/png/reference and tests/fixtures/jpeg/reference); hostile
// files; PNG destinations.

#include "CliSupport.h"

#include "formats/interchange/Png.h"
#include "formats/stream/InputFile.h"
#include "picture/Planes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Converts checked-in PNG and JPEG fixtures through the texforge executable and holds the result
// against pixels, messages or memory use known beforehand. The decoding tests go by way of a TGA,
// because ReadTga32 gives 32-bit words that compare directly with the reference bytes once Word
// has packed them. The hostile cases share one table of file, reason and memory limit, and one
// test body. The PNG destination tests turn round and read back what the converter wrote, next to
// a TGA made from the same source.
std::string Fixture(const std::string& name)
{
    return std::string(TEXFORGE_FIXTURES) + "/" + name;
}

// GoogleTest accepts letters, digits and underscores in the name of a parameterised test, so
// "im-rgb8-interlaced" has to become "im_rgb8_interlaced".
std::string TestName(std::string name)
{
    for (char& c : name) {
        if (c == '-' || c == '.')
            c = '_';
    }
    return name;
}

// Converts the fixture to out.tga in a fresh folder and reads it back.
WrittenTga ConvertToTga(const std::string& fixture, const std::string& sourceName)
{
    TempDir dir;
    fs::copy_file(Fixture(fixture), dir / sourceName);
    const RunResult run = RunIn(dir, {sourceName, "out.tga"});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    // An empty error stream is part of the check: a fixture that converts with a warning fails
    // here too.
    EXPECT_EQ(run.errors, "");
    return ReadTga32(dir / "out.tga");
}

// Packs four 8-bit values with alpha on top, the layout of the TGA pixels: Word(255, 0x11, 0x22,
// 0x33) is 0xFF112233. Each argument must be at most 255, or it spills into its neighbour.
uint32_t Word(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// The parameter is a bare name without folder or extension, since it leads both to the source PNG
// and to its reference file.
class PngToTga : public testing::TestWithParam<const char*> {};

// ImageMagick's 8-bit decoding, or its 16-bit samples reduced by the rule
// (v x 255 + 32767) / 65535.
std::vector<uint32_t> PngReference(const std::string& name)
{
    std::vector<uint32_t> words;
    const std::string eight = Fixture("png/reference/" + name + ".rgba");
    // The file that exists decides the sample width, so a fixture needs either a .rgba or a
    // .rgba16 reference; the .rgba one wins if both are there.
    if (fs::exists(eight)) {
        const std::vector<uint8_t> rgba = ReadBytes(eight);
        // The bytes lie in the order R, G, B, A, so alpha is fetched from the end of each group of
        // four. The bound leaves out an incomplete last group.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            words.push_back(Word(rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]));
        return words;
    }
    const std::vector<uint8_t> wide = ReadBytes(Fixture("png/reference/" + name + ".rgba16"));
    // Samples are stored high byte first. Adding 32767 before the division rounds to the nearest
    // value: 128 gives 65407 / 65535 = 0, while 129 gives 65662 / 65535 = 1. The largest sum,
    // 65535 x 255 + 32767 = 16744192, fits easily in 32 bits.
    const auto sample = [&wide](size_t i) { return (uint32_t(wide[2 * i] << 8 | wide[2 * i + 1]) * 255 + 32767) / 65535; };
    // A texel is four samples of two bytes, so texel i starts at sample 4 * i and byte 8 * i.
    for (size_t i = 0; 8 * i + 7 < wide.size(); ++i)
        words.push_back(Word(sample(4 * i + 3), sample(4 * i), sample(4 * i + 1), sample(4 * i + 2)));
    return words;
}

TEST_P(PngToTga, MatchesTheReferenceDecoding)
{
    const std::string name = GetParam();
    const WrittenTga tga = ConvertToTga("png/" + name + ".png", "source.png");
    ASSERT_EQ(tga.width, 20);
    ASSERT_EQ(tga.height, 12);
    const std::vector<uint32_t> reference = PngReference(name);
    // This has to stop the test, not just record a failure, because the loop below indexes both
    // vectors by the reference's size.
    ASSERT_EQ(reference.size(), tga.pixels.size());
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(tga.pixels[i], reference[i]) << name << " at " << i % 20 << "," << i / 20;
}

// A name added here needs its PNG in the fixture folder and a reference in one of the two widths.
// The interlaced and transparent variants are separate files with references of their own.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PngToTga,
    testing::Values("im-grey1", "im-grey2", "im-grey4", "im-grey8", "im-grey8-interlaced", "im-grey16", "im-greyalpha8",
                    "im-greyalpha16", "im-rgb8", "im-rgb8-interlaced", "im-rgb16", "im-rgba8", "im-rgba8-interlaced",
                    "im-rgba16", "im-rgba16-interlaced", "im-palette1", "im-palette2", "im-palette4", "im-palette8",
                    "im-palette8-trns", "im-palette4-trns-interlaced", "pam-grey8-trns", "pam-grey2-trns-interlaced",
                    "pam-rgb8-trns", "pam-rgb8-trns-interlaced", "pam-rgb8-interlaced", "pam-palette8-trns",
                    "pam-rgba8"),
    [](const testing::TestParamInfo<const char*>& info) { return TestName(info.param); });

// The parameter names both the .jpg source and the .raw reference, which carries no header: its
// layout has to be worked out from its size.
class JpegToTga : public testing::TestWithParam<const char*> {};

TEST_P(JpegToTga, MatchesDjpeg)
{
    const std::string name = GetParam();
#ifdef _WIN32
    // The Windows Imaging Component upsamples subsampled colour (and the
    // black of CMYK) otherwise than libjpeg-turbo.
    if (name == "subsampled" || name == "progressive" || name == "cmyk")
        GTEST_SKIP() << "libjpeg-turbo only: these pixels are libjpeg-turbo's upsampling";
#endif
    // The capitals in photo.JPG also check that the extension is recognised in either case.
    const WrittenTga tga = ConvertToTga("jpeg/" + name + ".jpg", "photo.JPG");
    ASSERT_EQ(tga.width, 32);
    ASSERT_EQ(tga.height, 24);
    const std::vector<uint8_t> reference = ReadBytes(Fixture("jpeg/reference/" + name + ".raw"));
    // With 32 x 24 = 768 texels, a reference of 768 bytes means one grey channel and one of 2304
    // bytes means RGB.
    const size_t channels = reference.size() / tga.pixels.size();
    ASSERT_TRUE(channels == 1 || channels == 3) << reference.size();
    for (size_t i = 0; i < tga.pixels.size(); ++i) {
        const uint8_t* texel = &reference[channels * i];
        // A grey sample is repeated in all three colours, and alpha is 255 throughout because JPEG
        // holds none.
        const uint32_t expected = channels == 1 ? Word(255, texel[0], texel[0], texel[0])
                                                : Word(255, texel[0], texel[1], texel[2]);
        ASSERT_EQ(tga.pixels[i], expected) << name << " at " << i % 32 << "," << i / 32;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JpegToTga,
                         testing::Values("baseline", "subsampled", "progressive", "grey", "cmyk"),
                         [](const testing::TestParamInfo<const char*>& info) { return TestName(info.param); });

// One refused file and what the refusal must look like. Cases that give no memory limit take the
// default, so the table states a limit just where it is tighter.
struct HostileCase {
    const char* file;
    // The exact text after "texforge: <source>: " on the error stream, without the line end.
    const char* reason;
    int64_t peakMegabytes = 100; // tighter where a file used to be loaded before it was refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.file;
}

class HostileFile : public testing::TestWithParam<HostileCase> {};

// Each fails with its reason, in little memory, and writes nothing.
TEST_P(HostileFile, FailsWithAReason)
{
    const HostileCase& hostile = GetParam();
    TempDir dir;
    // The copy keeps the fixture's extension, so a PNG case runs as source.png and a JPEG case as
    // source.jpg. The expected messages are built from that name.
    const std::string source = "source" + fs::path(hostile.file).extension().string();
    fs::copy_file(Fixture(hostile.file), dir / source);
    const RunResult run = RunIn(dir, {source, "out.paa"});
    EXPECT_EQ(run.status, 1);
    // The limit message has no line end of its own, so the source name follows it directly: "Limit
    // size of out.paa to 1024source.png", then the Error line.
    EXPECT_EQ(run.output, "Limit size of out.paa to 1024" + source + "\nError " + source + "->out.paa\n");
    EXPECT_EQ(run.errors, "texforge: " + source + ": " + hostile.reason + "\n");
    EXPECT_FALSE(FileExists(dir / "out.paa"));
    // The measured peak is in kilobytes: the default of 100 megabytes allows less than 102400.
    EXPECT_LT(run.peakKilobytes, hostile.peakMegabytes * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, HostileFile,
    testing::Values(
        HostileCase{"png/hostile/huge-ihdr.png", "the picture is 100000 x 100000 texels, more than 16384 x 16384"},
        HostileCase{"png/hostile/idat-too-short.png",
                    "the PNG data is damaged (12 bytes of image data cannot hold a 16384 x 16384 picture)"},
        HostileCase{"png/hostile/idat-too-long.png",
                    "the PNG data is damaged (its image data inflates past the 8 x 8 picture)"},
        HostileCase{"png/hostile/idat-truncated.png", "the file ends inside the PNG data"},
        HostileCase{"png/hostile/ihdr-bad-crc.png", "the PNG data is damaged (invalid chunk checksum)"},
        HostileCase{"png/hostile/palette-index.png",
                    "the PNG data is damaged (palette index 2 past the 2 entries of the palette)"},
        HostileCase{"jpeg/hostile/huge-frame.jpg", "the picture is 65500 x 65500 texels, more than 16384 x 16384"},
        HostileCase{"jpeg/hostile/many-scans.jpg", "the progressive JPEG file has more than 500 scans"},
        HostileCase{"jpeg/hostile/truncated-scan.jpg", "the file ends inside the JPEG scan data"},
        HostileCase{"png/hostile/last-idat-bad-crc.png", "the PNG data is damaged (invalid chunk checksum)"},
        HostileCase{"png/hostile/iend-bad-crc.png", "the PNG data is damaged (invalid chunk checksum)"},
        HostileCase{"png/hostile/no-adler.png",
                    "the PNG data is damaged (its image data ends before the end of its zlib stream)"},
        HostileCase{"png/hostile/flipped-byte-bad-crc-no-adler.png", "the PNG data is damaged (invalid chunk checksum)"},
        HostileCase{"png/hostile/flipped-byte-no-adler.png",
                    "the PNG data is damaged (its image data ends before the end of its zlib stream)"},
        HostileCase{"png/hostile/wide-16777216.png",
                    "the picture would grow to 16777216 x 2097152 texels, more than 16384 x 16384", 32},
        HostileCase{"jpeg/hostile/hidden-frame-501-scans.jpg", "the progressive JPEG file has more than 500 scans"},
        HostileCase{"jpeg/hostile/tiny-16384.jpg", "the JPEG file of 361 bytes is too small for a 16384 x 16384 picture",
                    32},
        HostileCase{"jpeg/hostile/missing-component-scan.jpg",
                    "the JPEG data is damaged (a component of the frame is coded by no scan)"},
        HostileCase{"jpeg/hostile/arithmetic-scan-work.jpg",
                    "the JPEG file's 130 scans would take too long to decode (49283072 blocks in 4215 bytes)", 32}),
    [](const testing::TestParamInfo<HostileCase>& info) {
        // The folder is dropped from the test name, and GoogleTest refuses duplicates, so stems
        // must differ between the PNG and the JPEG fixtures as well.
        return TestName(fs::path(info.param.file).stem().string());
    });

// Arithmetic coding packs a flat picture into a few hundred bytes: that alone
// does not make a file implausible.
TEST(JpegSource, FlatArithmeticPictureIsNotTooSmallForItsSize)
{
    TempDir dir;
    fs::copy_file(Fixture("jpeg/hostile/flat-arithmetic-2048.jpg"), dir / "flat.jpg");
    const RunResult run = RunIn(dir, {"flat.jpg", "out.tga"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadTga32(dir / "out.tga").width, 2048);
}

TEST(PngSource, WhatTheCodecOnlyWarnsAboutDoesNotFail)
{
    // A bad checksum on a text chunk, and bytes after the end of the file.
    TempDir dir;
    fs::copy_file(Fixture("png/hostile/ancillary-bad-crc.png"), dir / "warned.png");
    const RunResult run = RunIn(dir, {"warned.png", "out.tga"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The checksum problem is passed over in silence: not even a warning reaches the error stream.
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ReadTga32(dir / "out.tga").width, 8);
}

// A PNG the converter wrote, decoded; the colour type from its header.
struct WrittenPng {
    // Stays -1 when the file is shorter than 26 bytes. If the header is there but decoding fails,
    // the type is set while width stays 0 and pixels stays empty.
    int colourType = -1;
    int width = 0;
    std::vector<uint32_t> pixels;
};

WrittenPng ReadWrittenPng(const std::string& path)
{
    WrittenPng png;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The colour type is byte 25: 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4 of
    // width, 4 of height and 1 of bit depth come before it. The file must therefore hold at least
    // 26.
    if (bytes.size() < 26)
        return png;
    png.colourType = bytes[25];
    InputFile in;
    in.Open(path);
    PngHeader header;
    const ColourPlane plane = ReadPngFile(in, header);
    if (!plane)
        return png;
    png.width = static_cast<int>(header.width);
    // The width is widened to size_t first, so that the product is not computed in a narrower
    // type.
    png.pixels.assign(plane.get(), plane.get() + size_t{header.width} * header.height);
    return png;
}

// tex.paa, tex.pac and pic.tga to PNG: the texels the TGA writer writes, as
// 8-bit RGB when all are opaque and RGBA otherwise.
TEST(PngDestination, HoldsTheTexelsOfTheTgaDestination)
{
    TempDir dir;
    fs::copy_file(Fixture("png/im-rgba8.png"), dir / "clear.png");
    fs::copy_file(Fixture("jpeg/baseline.jpg"), dir / "opaque.jpg");
    // The converter makes its own PAA, PAC and TGA sources here, so the cases below depend on
    // these three runs and stop if one fails.
    ASSERT_EQ(RunIn(dir, {"clear.png", "tex.paa"}).status, 0);
    ASSERT_EQ(RunIn(dir, {"opaque.jpg", "tex.pac"}).status, 0);
    ASSERT_EQ(RunIn(dir, {"clear.png", "pic.tga"}).status, 0);
    const struct {
        const char* source;
        // The expected PNG colour type: 6 is RGBA, for the two sources made from clear.png, and 2
        // is RGB, for the one made from the JPEG.
        int colourType;
    } cases[] = {{"tex.paa", 6}, {"tex.pac", 2}, {"pic.tga", 6}};
    for (const auto& c : cases) {
        // The extension is folded into the stem: tex.paa gives texpaa and tex.pac gives texpac, so
        // the two do not share an output. It also sends pic.tga to pictga.tga instead of onto
        // itself.
        const std::string stem = fs::path(c.source).stem().string() + fs::path(c.source).extension().string().substr(1);
        const RunResult toPng = RunIn(dir, {c.source, stem + ".png"});
        const RunResult toTga = RunIn(dir, {c.source, stem + ".tga"});
        ASSERT_EQ(toPng.status, 0) << c.source << toPng.errors;
        ASSERT_EQ(toTga.status, 0) << c.source << toTga.errors;
        const WrittenPng png = ReadWrittenPng(dir / (stem + ".png"));
        const WrittenTga tga = ReadTga32(dir / (stem + ".tga"));
        EXPECT_EQ(png.colourType, c.colourType) << c.source;
        EXPECT_EQ(png.width, tga.width) << c.source;
        // The PNG and the TGA come from the same source in separate runs, so equal pixels mean
        // that the two writers agree, whatever the texture compression lost earlier.
        EXPECT_EQ(png.pixels, tga.pixels) << c.source;
    }
}

TEST(PngDestination, FolderScanNeverWritesPng)
{
    TempDir dir;
    fs::create_directories(dir / "art");
    fs::copy_file(Fixture("png/im-rgb8.png"), dir / "art/grass.png");
    const RunResult run = RunIn(dir, {"art"});
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "art"))
        names.push_back(entry.path().filename().string());
    // A directory iterator returns entries in no fixed order, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"grass.paa", "grass.png"}));
}

} // namespace
