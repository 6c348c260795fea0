// Throughput of the LZSS level coder on 2048 x 2048 texture-like levels (8-bit
// dithered palette indices as in PAC files, 16-bit 4:4:4:4 words as in PAA
// files), printed in MB of unpacked data per second beside zlib's compress and
// uncompress (default level) on the same buffer, with the ratios between them.
// zlib is only the yardstick here; the product never uses it.
//
// Usage: bench_lzss [repetitions]   (default 5, best time counts)

#include "formats/engine/Lzss.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kEdge = 2048;

// Smooth shading quantised to a few dozen palette entries, with ordered
// dithering and flat patches: what a mapped level of a real texture looks like.
Bytes IndexLevel()
{
    Bytes level(size_t{kEdge} * kEdge);
    uint32_t seed = 99;
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double shade = 20 + 14 * std::sin(x * 0.011 + y * 0.004) + 8 * std::cos(y * 0.017);
            const bool flat = ((x / 256) + (y / 256)) % 5 == 0;
            const int dither = ((x & 1) ^ (y & 1)) + static_cast<int>((seed >> 29) == 0);
            level[size_t{kEdge} * y + x] = static_cast<uint8_t>(flat ? 3 : static_cast<int>(shade) + dither);
        }
    return level;
}

// 4:4:4:4 words of a shaded, mostly opaque colour texture, low byte first.
Bytes Argb4444Level()
{
    Bytes level(size_t{kEdge} * kEdge * 2);
    uint32_t seed = 7;
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 30);
            const int r = std::clamp(static_cast<int>(8 + 6 * std::sin(x * 0.01)) + (noise & 1), 0, 15);
            const int g = std::clamp(static_cast<int>(7 + 5 * std::cos(y * 0.013 + x * 0.002)), 0, 15);
            const int b = std::clamp(static_cast<int>(4 + 3 * std::sin((x + y) * 0.02)) + (noise >> 1), 0, 15);
            const int a = (x / 128 + y / 128) % 7 == 0 ? 0 : 15;
            const size_t at = 2 * (size_t{kEdge} * y + x);
            level[at] = static_cast<uint8_t>(g << 4 | b);
            level[at + 1] = static_cast<uint8_t>(a << 4 | r);
        }
    return level;
}

// Best wall time of a run, in seconds.
double BestTime(int repetitions, const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

bool Measure(const char* name, const Bytes& data, int repetitions)
{
    const double megabytes = static_cast<double>(data.size()) / 1e6;

    ByteBuffer packed;
    const double lzssEncode = BestTime(repetitions, [&] {
        packed = ByteBuffer();
        LzssPackBuffer(packed, data.data(), data.size());
    });
    Bytes unpacked(data.size());
    int decodeResult = 0;
    const double lzssDecode = BestTime(repetitions, [&] {
        MemorySource in(packed.Data(), packed.Size());
        FixedBuffer out(unpacked.data(), unpacked.size());
        decodeResult = LzssDecode(static_cast<int64_t>(unpacked.size()), in, out);
    });
    if (packed.Failed() || decodeResult != 0 || unpacked != data) {
        std::printf("%s: LZSS round trip failed\n", name);
        return false;
    }

    Bytes zipped(compressBound(data.size()));
    uLongf zippedSize = 0;
    const double zlibCompress = BestTime(repetitions, [&] {
        zippedSize = zipped.size();
        compress(zipped.data(), &zippedSize, data.data(), data.size());
    });
    const double zlibUncompress = BestTime(repetitions, [&] {
        uLongf size = unpacked.size();
        uncompress(unpacked.data(), &size, zipped.data(), zippedSize);
    });

    std::printf("%s (%.1f MB)\n", name, megabytes);
    std::printf("  packed size    LZSS %9zu bytes (%5.1f%%)   zlib %9lu bytes (%5.1f%%)\n", packed.Size(),
                100.0 * packed.Size() / data.size(), static_cast<unsigned long>(zippedSize),
                100.0 * zippedSize / data.size());
    std::printf("  encode         LZSS %8.1f MB/s            zlib %8.1f MB/s   LZSS/zlib %.2f\n",
                megabytes / lzssEncode, megabytes / zlibCompress, zlibCompress / lzssEncode);
    std::printf("  decode         LZSS %8.1f MB/s            zlib %8.1f MB/s   LZSS/zlib %.2f\n",
                megabytes / lzssDecode, megabytes / zlibUncompress, zlibUncompress / lzssDecode);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool ok = Measure("2048 x 2048 palette indices", IndexLevel(), repetitions) &&
                    Measure("2048 x 2048 ARGB 4:4:4:4 words", Argb4444Level(), repetitions);
    return ok ? 0 : 1;
}
