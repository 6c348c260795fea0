#include "PictureSupport.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFiles.h"
#include "formats/stream/ByteSink.h"
#include "picture/Picture.h"
#include "base/Failure.h"

#include <gtest/gtest.h>

namespace {

uint32_t Stripes(int x, int y)
{
    return (x + y) % 3 == 0 ? 0x80FF2010 : 0xFF1040C0 + static_cast<uint32_t>(x * 7);
}

// Every writer the save choice picks writes the same bytes to memory as to
// its file.
TEST(PictureFiles, MemoryAndFileGetTheSameBytes)
{
    TempDir dir;
    for (const char* name : {"t.tga", "t.paa", "t.png", "t.pac", "t.TGA"}) {
        Picture toFile, toMemory;
        PaintPixels(toFile, 8, 4, Stripes, Alpha::Opacity);
        PaintPixels(toMemory, 8, 4, Stripes, Alpha::Opacity);
        ASSERT_EQ(SavePicture(toFile, dir / name), 0) << name;
        ByteBuffer memory;
        ASSERT_EQ(WritePicture(toMemory, memory, name), 0) << name;
        ExpectSameBytes(ReadBytes(dir / name), std::vector<uint8_t>(memory.Data(), memory.Data() + memory.Size()))
            << name;
    }
}

// Ends that load a painted picture, or fail, and note what reaches the save.
class TestEnds final : public PictureEnds {
public:
    bool loadFails = false;
    bool saveFails = false;
    int savedWidth = 0;
    int savedHeight = 0;

    int Load(Picture& picture) override
    {
        if (loadFails)
            return -1;
        PaintPixels(picture, 64, 16, Stripes, Alpha::Opacity);
        // A reason left over from loading is not the save's.
        RecordFailure("a note of the reader");
        return 0;
    }
    int Save(Picture& picture) override
    {
        savedWidth = picture.width;
        savedHeight = picture.height;
        if (saveFails) {
            RecordFailure("the disk is full");
            return -1;
        }
        return 0;
    }
};

TEST(ConvertPicture, ReducesToTheLimitBeforeSaving)
{
    Picture picture;
    TestEnds ends;
    EXPECT_EQ(ConvertPicture(picture, ends, 16).outcome, ConversionOutcome::Converted);
    EXPECT_EQ(ends.savedWidth, 16);
    EXPECT_EQ(ends.savedHeight, 4);
}

// A failed load is the source's failure, a failed save the destination's,
// with the save's own reason alone.
TEST(ConvertPicture, FailuresSayWhichEndFailedAndWhy)
{
    struct Case {
        bool loadFails, saveFails;
        ConversionOutcome outcome;
        const char* reason;
        int32_t savedWidth;
    };
    for (const Case& c : {Case{true, false, ConversionOutcome::SourceFailed, "cannot load", 0},
                          Case{false, true, ConversionOutcome::DestinationFailed, "the disk is full", 64}}) {
        Picture picture;
        TestEnds ends;
        ends.loadFails = c.loadFails;
        ends.saveFails = c.saveFails;
        const ConversionResult result = ConvertPicture(picture, ends, 0);
        EXPECT_EQ(result.outcome, c.outcome) << c.reason;
        EXPECT_EQ(result.failure.Reason(), c.reason);
        EXPECT_EQ(ends.savedWidth, c.savedWidth) << c.reason;
    }
}

} // namespace
