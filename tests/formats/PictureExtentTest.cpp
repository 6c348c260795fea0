// The edges a picture file's header gives before it is loaded: the memory
// estimate of a conversion rests on them, so no file may make them smaller
// than the picture its reader takes.

#include "GifBytes.h"
#include "TestSupport.h"
#include "formats/PictureFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> JpegFixture(const std::string& name)
{
    return ReadBytes(std::string(TEXFORGE_FIXTURES) + "/jpeg/" + name);
}

// A JPEG application segment of length bytes in all (marker included).
std::vector<uint8_t> App2Segment(size_t length)
{
    std::vector<uint8_t> segment(length, 0x41);
    segment[0] = 0xFF;
    segment[1] = 0xE2;
    segment[2] = static_cast<uint8_t>((length - 2) >> 8);
    segment[3] = static_cast<uint8_t>(length - 2);
    return segment;
}

// baseline.jpg with two 64 KB APP2 segments (as a large ICC profile is
// stored) between its start marker and its frame header.
std::vector<uint8_t> PaddedJpeg()
{
    const std::vector<uint8_t> baseline = JpegFixture("baseline.jpg");
    std::vector<uint8_t> padded(baseline.begin(), baseline.begin() + 2);
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> segment = App2Segment(65537);
        padded.insert(padded.end(), segment.begin(), segment.end());
    }
    padded.insert(padded.end(), baseline.begin() + 2, baseline.end());
    return padded;
}

// A GIF of a 4096 x 4096 image on a 1 x 1 logical screen.
std::vector<uint8_t> SmallScreenGif()
{
    std::vector<uint8_t> gif = MakeDeclaredGif(4096, 4096, 2000);
    gif[6] = 1;
    gif[7] = 0;
    gif[8] = 1;
    gif[9] = 0;
    return gif;
}

struct ExtentCase {
    const char* what;
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t width;
    int32_t height;
};

TEST(PictureExtent, HeadersGiveThePictureTheReaderTakesOrTheLargestAllowed)
{
    const std::vector<uint8_t> baseline = JpegFixture("baseline.jpg");
    const std::vector<uint8_t> noFrame(baseline.begin(), baseline.begin() + 20);
    const std::vector<uint8_t> gif = SmallScreenGif();
    const ExtentCase cases[] = {
        {"a plain JPEG", "a.jpg", baseline, 32, 24},
        {"128 KB of APP2 before the frame header", "a.jpg", PaddedJpeg(), 32, 24},
        {"0xFF 0x00 and two bytes that read as a length over the frame header", "a.jpg",
         JpegFixture("hostile/hidden-frame-501-scans.jpg"), 32, 24},
        {"a JPEG cut before its frame header", "a.jpg", noFrame, 16384, 16384},
        {"a GIF image larger than its logical screen", "a.gif", gif, 4096, 4096},
        {"a GIF cut before its image descriptor", "a.gif", std::vector<uint8_t>(gif.begin(), gif.begin() + 20), 16384,
         16384},
        {"a TGA cut inside its header", "a.tga", {0, 0, 2, 0, 0}, 16384, 16384},
    };
    TempDir dir;
    for (const ExtentCase& c : cases) {
        WriteBytes(dir / c.name, c.bytes);
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(ReadPictureExtent(dir / c.name, width, height)) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
    }
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(ReadPictureExtent(dir / "missing.jpg", width, height));
}

// Past 64 MB the walk stops: a later image could be as large as the format
// allows.
TEST(PictureExtent, GifBlocksBeyondTheWalkGiveTheLargestSize)
{
    TempDir dir;
    WriteBytes(dir / "long.gif", MakeDeclaredGif(16, 16, size_t{65} << 20));
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(ReadPictureExtent(dir / "long.gif", width, height));
    EXPECT_EQ(width, 65535);
    EXPECT_EQ(height, 65535);
}

} // namespace
