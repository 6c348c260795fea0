#include "CliSupport.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

// -best writes the same bytes at any thread count, and differs from the
// classic palette only where it should.

namespace {

using Bytes = std::vector<uint8_t>;

// Smooth shading with grain: many colours, so the palette is clustered.
Bytes ShadedTga(int size, uint32_t seed)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence on any
            // platform; the top three bits become a grain of 0 to 7.
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 29);
            const uint32_t r = static_cast<uint32_t>(128 + 100 * std::sin(x * 0.05) + grain) & 0xFF;
            const uint32_t g = static_cast<uint32_t>(x + y + grain) / 2 & 0xFF;
            // Needs no mask at the size used here: y = 127 gives 40 + 63 = 103.
            const uint32_t b = static_cast<uint32_t>(40 + y / 2);
            pixels.push_back(0xFF000000u | r << 16 | g << 8 | b);
        }
    }
    return MakeTga32(size, size, pixels);
}

std::map<std::string, Bytes> ConvertFolder(int threads, const std::vector<std::string>& options)
{
    TempDir dir;
    for (int i = 0; i < 4; ++i)
        WriteBytes(dir / ("t" + std::to_string(i) + ".tga"), ShadedTga(128, 11 + i));
    std::vector<std::string> arguments = options;
    std::map<std::string, Bytes> files;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "t" + std::to_string(i);
        arguments.push_back(name + ".tga");
        arguments.push_back(name + ".pac");
        const RunResult run = RunTexforge(
            arguments, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null", "TEXFORGE_THREADS=" + std::to_string(threads)});
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        files[name] = ReadBytes(dir / (name + ".pac"));
        // Cuts the list back to the options, so the next run does not also get this picture's
        // names.
        arguments.resize(options.size());
    }
    return files;
}

TEST(BestPaletteCli, SameBytesAtOneAndFourThreads)
{
    const auto one = ConvertFolder(1, {"-best"});
    const auto four = ConvertFolder(4, {"-BEST"});
    ExpectSameFiles(one, four);
    const auto classic = ConvertFolder(1, {});
    ASSERT_EQ(classic.size(), one.size());
    for (const auto& [name, bytes] : one) {
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_NE(bytes, classic.at(name)) << name;
    }
}

} // namespace
