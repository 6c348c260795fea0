// The JPEG marker walk reads a file as libjpeg does, so that the rules judged
// on it hold for what the decoder decodes.

#include "TestSupport.h"
#include "formats/interchange/JpegMarkers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> JpegFixture(const std::string& name)
{
    return ReadBytes(std::string(TEXFORGE_FIXTURES) + "/jpeg/" + name);
}

// Inserts extra before every marker of the file's header segments, up to
// its first scan (as fill bytes or discarded pairs sit between segments).
std::vector<uint8_t> BetweenSegments(const std::vector<uint8_t>& file, const std::vector<uint8_t>& extra)
{
    // The start-of-image marker is two bytes with no length field, so it is copied apart from the
    // loop and nothing is inserted before it.
    std::vector<uint8_t> out(file.begin(), file.begin() + 2);
    size_t pos = 2;
    // The loop ends only at a scan header, so the file must have one, and each marker before it
    // must carry a length and have no fill bytes of its own.
    for (;;) {
        // The length is big-endian and counts its own two bytes but not the two marker bytes. A
        // length of 00 11 is 17, so that segment takes 19 bytes in all.
        const size_t length = size_t{file[pos + 2]} << 8 | file[pos + 3];
        const bool scan = file[pos + 1] == 0xDA;
        out.insert(out.end(), extra.begin(), extra.end());
        out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(pos),
                   file.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length));
        pos += 2 + length;
        // Coded data follows the scan header, and there FF 00 stands for a data byte FF. Inserting
        // more would change the picture, so the rest is copied as it is.
        if (scan)
            break;
    }
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(pos), file.end());
    return out;
}

TEST(JpegMarkers, FillAndDiscardedPairsBetweenSegmentsHideNothing)
{
    const std::vector<uint8_t> progressive = JpegFixture("progressive.jpg");
    // The empty extra checks the unchanged file. In the fourth one, 01 10 would read as a length
    // of 272 if FF 00 were taken for a marker, and the walk would jump over real segments.
    for (const std::vector<uint8_t>& extra : std::vector<std::vector<uint8_t>>{
             {}, {0xFF, 0xFF, 0xFF}, {0xFF, 0x00}, {0xFF, 0x00, 0x01, 0x10}, {0x12, 0xFF, 0xFF, 0x00}}) {
        const std::vector<uint8_t> file = BetweenSegments(progressive, extra);
        const JpegMarkers markers = WalkJpegMarkers(file.data(), file.size());
        EXPECT_EQ(markers.width, 32u) << extra.size();
        EXPECT_EQ(markers.height, 24u) << extra.size();
        EXPECT_EQ(markers.components, 3) << extra.size();
        EXPECT_TRUE(markers.progressive) << extra.size();
        EXPECT_EQ(markers.scans, 10) << extra.size();
        EXPECT_EQ(markers.scanBlocks, 104u) << extra.size();
        EXPECT_TRUE(markers.CodesEveryComponent()) << extra.size();
        EXPECT_TRUE(markers.complete) << extra.size();
    }
}

TEST(JpegMarkers, ScansAreCountedPastTheLimitOnlyByOne)
{
    const std::vector<uint8_t> file = JpegFixture("hostile/many-scans.jpg");
    const JpegMarkers markers = WalkJpegMarkers(file.data(), file.size());
    EXPECT_EQ(markers.scans, kMaxJpegScans + 1);
    EXPECT_FALSE(markers.complete);
}

TEST(JpegMarkers, ComponentsWithoutAScanAreFound)
{
    const std::vector<uint8_t> file = JpegFixture("hostile/missing-component-scan.jpg");
    const JpegMarkers markers = WalkJpegMarkers(file.data(), file.size());
    EXPECT_EQ(markers.scans, 2);
    EXPECT_EQ(markers.FrameBlocks(), 36u);
    // The two results are independent: the walk reaches the end of this file although one of its
    // components is in no scan.
    EXPECT_FALSE(markers.CodesEveryComponent());
    EXPECT_TRUE(markers.complete);
}

} // namespace
