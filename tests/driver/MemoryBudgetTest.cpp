#include "GifBytes.h"
#include "TestSupport.h"
#include "driver/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kMegabyte = uint64_t{1} << 20;

// The estimate follows the picture the reader will take, not what a header
// says of a screen, and a header that tells nothing counts as the largest
// picture: at most one such conversion then runs at a time.
TEST(MemoryBudget, EstimateIsNeverLoweredByTheFile)
{
    TempDir dir;
    std::vector<uint8_t> gif = MakeDeclaredGif(4096, 4096, 2000);
    WriteBytes(dir / "screen.gif", gif);
    gif[6] = gif[8] = 1;
    gif[7] = gif[9] = 0;
    WriteBytes(dir / "small-screen.gif", gif);
    EXPECT_EQ(EstimateConversionMemory(dir / "small-screen.gif"), EstimateConversionMemory(dir / "screen.gif"));
    EXPECT_GE(EstimateConversionMemory(dir / "small-screen.gif"), 4096 * 4096 * 12u);

    WriteBytes(dir / "cut.png", {0x89, 'P', 'N', 'G'});
    WriteBytes(dir / "cut.tga", {0, 0, 2});
    const uint64_t largest = (uint64_t{1} << 28) * 12;
    EXPECT_GE(EstimateConversionMemory(dir / "cut.png"), largest);
    EXPECT_GE(EstimateConversionMemory(dir / "cut.tga"), largest);
    // No more than the largest picture allowed, whatever the header claims.
    WriteBytes(dir / "huge.gif", MakeDeclaredGif(65535, 65535, 10));
    EXPECT_EQ(EstimateConversionMemory(dir / "huge.gif"), EstimateConversionMemory(dir / "cut.tga"));
    // A file that cannot be opened fails at once, without memory.
    EXPECT_LT(EstimateConversionMemory(dir / "missing.tga"), 16 * kMegabyte);
}

} // namespace
