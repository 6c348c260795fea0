// LoadGif and the load dispatch of ".gif" names.

#include "GifTestSupport.h"
#include "SameBytes.h"

#include "PictureSupport.h"
#include "TestSupport.h"
#include "formats/PictureFiles.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(GifLoad, PaletteStopsAtTheLargestIndexInUse)
{
    // 256 grey entries; the image uses 0..9.
    Picture picture;
    // Stale state that the load has to replace: entry 200 must come back as 0xC8C8C8 and hardAlpha
    // as false.
    picture.palette[200] = 0x123456;
    picture.hardAlpha = true;
    ASSERT_EQ(LoadBytes(picture, ReadBytes(GifFixture("palette256.gif")), "palette256.gif"), 0);
    EXPECT_EQ(picture.width, 10);
    EXPECT_EQ(picture.height, 2);
    // The size is the largest index used plus one, 9 + 1, yet all 256 palette entries are still
    // filled in.
    EXPECT_EQ(picture.paletteSize, 10);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(picture.palette[i], static_cast<uint32_t>(i * 0x010101)) << i;
    ASSERT_NE(picture.indices, nullptr);
    EXPECT_EQ(picture.pixels, nullptr);
    const uint8_t expected[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    ExpectSameBytes(std::vector<uint8_t>(picture.indices, picture.indices + 20),
                    std::vector<uint8_t>(expected, expected + 20));
    EXPECT_TRUE(picture.premultiplied);
    EXPECT_FALSE(picture.hardAlpha);
}

TEST(GifLoad, DispatchByExtensionIgnoresCase)
{
    TempDir dir;
    // The copy changes the case of the extension and nothing else, so a failure here points to the
    // dispatch by name.
    std::filesystem::copy_file(GifFixture("local-table.gif"), dir / "picture.GIF");
    Picture picture;
    ASSERT_EQ(LoadPicture(picture, dir / "picture.GIF"), 0);
    EXPECT_EQ(picture.width, 8);
    EXPECT_EQ(picture.paletteSize, 8);
    EXPECT_EQ(picture.palette[7], 0xFFFFFFu);
    EXPECT_EQ(picture.palette[0], 0xFA0A0Au);
}

TEST(GifLoad, CutFileFailsAndLeavesNoPicture)
{
    const std::vector<uint8_t> whole = ReadBytes(GifFixture("rose-large.gif"));
    Picture picture;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadBytes(picture, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), "cut.gif"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Premature End Of File reading GIF image\n");
    // A failed load must not leave a half-filled picture behind.
    EXPECT_FALSE(picture.HasContent());
}

TEST(GifLoad, FailuresGiveMinusOne)
{
    const std::vector<uint8_t> colours16 = ReadBytes(GifFixture("colours16.gif"));
    std::vector<uint8_t> badCodeSize = colours16;
    // Offset of the LZW code size: 13 bytes of header and screen descriptor, 16 colours of 3
    // bytes, then the 10-byte image descriptor. ReadGif answers a size of 10 with -20, which the
    // load turns into -1.
    badCodeSize.at(13 + 48 + 10) = 10;
    // A 1 x 1 screen and a 2-entry colour table followed directly by the trailer. ReadGif counts a
    // file without an image as success, but a load has to fail.
    const std::vector<uint8_t> noImage = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 9, 9, 9, 0x3B};
    // A zero-width image decodes but gives the picture nothing to hold.
    std::vector<uint8_t> zeroWidth = colours16;
    // The low byte of the width, after the separator and the 2-byte left and top positions. The
    // image is 16 wide, so the high byte is already 0 and the width becomes 0.
    zeroWidth.at(13 + 48 + 5) = 0;
    for (const auto& bytes : {badCodeSize, noImage, zeroWidth}) {
        Picture picture;
        // The messages are captured and dropped, because this test compares just the result.
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadBytes(picture, bytes, "bad.gif"), -1);
        testing::internal::GetCapturedStderr();
    }
}

} // namespace
