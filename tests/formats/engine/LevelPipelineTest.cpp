#include "PictureSupport.h"
#include "SameBytes.h"
#include "TestSupport.h"
#include "formats/engine/LevelPipeline.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Paa.h"
#include "formats/engine/Pac.h"
#include "formats/stream/ByteSink.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

// Packing levels on a second thread must not change a byte: the levels are
// written in order and each is packed exactly as on the calling thread.

namespace {

using Bytes = std::vector<uint8_t>;

// 512 x 256 texels with detail in every channel, alpha included, so that the
// large levels pack in the background and the small ones inline.
Bytes DetailedTga()
{
    constexpr int kWidth = 512, kHeight = 256;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1103515245u + 12345u;
            const uint32_t noise = state >> 28;
            pixels[y * kWidth + x] = uint32_t((x * 3 + y) & 0xFF) << 24 | uint32_t((x ^ y) & 0xFF) << 16 |
                                     uint32_t((y * 5 + noise) & 0xFF) << 8 | uint32_t((x + noise * 7) & 0xFF);
        }
    }
    return MakeTga32(kWidth, kHeight, pixels);
}

enum class Writer { PacLzss, PacRuns, Paa4444, Paa88 };

Bytes Write(Writer writer, bool background)
{
    ConversionSettings settings;
    settings.backgroundLevelPacking = background;
    Picture picture;
    EXPECT_EQ(LoadBytes(picture, DetailedTga(), "detail.tga"), 0);
    ByteBuffer out;
    int result = -1;
    switch (writer) {
    case Writer::PacLzss:
        result = WritePac(picture, out, true, settings);
        break;
    case Writer::PacRuns:
        result = WritePac(picture, out, false, settings);
        break;
    case Writer::Paa4444:
        result = WritePaa4444(picture, out, settings);
        break;
    case Writer::Paa88:
        result = WritePaa88(picture, out, settings);
        break;
    }
    EXPECT_EQ(result, 0);
    // The picture is left at its smallest level, ready to be used again.
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(picture.height, 2);
    EXPECT_TRUE(picture.HasContent());
    return Bytes(out.Data(), out.Data() + out.Size());
}

TEST(LevelPipeline, BackgroundPackingWritesTheSameBytes)
{
    for (Writer writer : {Writer::PacLzss, Writer::PacRuns, Writer::Paa4444, Writer::Paa88}) {
        const Bytes onOneThread = Write(writer, false);
        const Bytes background = Write(writer, true);
        EXPECT_GT(onOneThread.size(), 1000u) << static_cast<int>(writer);
        ExpectSameBytes(onOneThread, background) << static_cast<int>(writer);
    }
}

} // namespace

// A level is refused before packing only when no content could make it fit
// the 24-bit packed-size field: 8192 x 8192 PAA words might still fit, twice
// as many cannot.
TEST(LevelPipeline, FewestPackedBytesBoundsTheBestCase)
{
    struct Case {
        LevelCoding coding;
        uint64_t size;
        uint64_t fewest;
    };
    const Case cases[] = {
        {LevelCoding::Lzss, 144, 21},                          // one group of eight 18-byte references
        {LevelCoding::Lzss, 8192ull * 8192 * 2, 15845143},     // fits the field: packed as usual
        {LevelCoding::MarkedLzss, 16384ull * 16384, 31690299}, // past 0xFFFFFF: refused
        {LevelCoding::RunLength, 256, 4},                      // two 128-byte runs
    };
    for (const Case& c : cases)
        EXPECT_EQ(FewestPackedBytes(c.coding, c.size), c.fewest) << c.size;

    // The best case really is reached: 144 equal bytes pack to 21.
    ByteBuffer packed;
    const std::vector<uint8_t> same(144, 0x20);
    LzssPackBuffer(packed, same.data(), same.size());
    EXPECT_GE(packed.Size(), FewestPackedBytes(LevelCoding::Lzss, same.size()));
}

// A level that cannot be produced fails, whether its encoder was already
// waiting for its rows on the second thread (a large level, nothing in flight)
// or not, and nothing of it is written.
TEST(LevelPipeline, ALevelThatCannotBeProducedFails)
{
    for (const bool background : {true, false}) {
        ByteBuffer out;
        LevelPipeline levels(out, LevelCoding::Lzss, background);
        int produced = 0;
        const auto failing = [&produced](ProducedBytes*) {
            ++produced;
            return LevelPlane();
        };
        EXPECT_EQ(levels.Add(512, 512, 512 * 512 * 2, failing), -1) << background;
        EXPECT_EQ(produced, 1);
        EXPECT_EQ(out.Size(), 0u);
    }
}
