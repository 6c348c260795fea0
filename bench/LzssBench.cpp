// Throughput of the LZSS level coder on the real level data of a picture: the
// palette indices of every PAC mip level (the picture mapped onto its own
// palette, as a conversion to PAC does) and the 4:4:4:4 words of every PAA
// level. Each level is packed on its own, as in the files, and the same levels
// go through zlib at levels 6 and 1 and back through inflate. Printed as rows
// of a Markdown table, in MB of unpacked data per second, with the ratios
// against zlib (above 1: LZSS is faster).
//
// Times are the CPU time of this thread (best of the repetitions), which a busy
// machine disturbs far less than wall time; on a quiet machine they agree.
// zlib is only the yardstick here; the product never uses it.
//
// Usage: bench_lzss picture.tga [repetitions] [--paa-words file] [--rows]
//   repetitions   default 3
//   --paa-words   also writes the 4:4:4:4 words of every level, one after the
//                 other, to file (for timing gzip on the same data)
//   --rows        the rows only, without the table's header (scripts/bench.sh)

#include "formats/PictureFiles.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/PixelPacking.h"
#include "picture/Picture.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/SortPalette.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Levels = std::vector<Bytes>;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double BestTime(int repetitions, const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < repetitions; ++i) {
        const double start = ThreadSeconds();
        run();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

// The index plane of every level, as the PAC writer makes them.
bool PacLevels(const std::string& tga, Levels& levels)
{
    Picture picture;
    if (LoadPicture(picture, tga) != 0)
        return false;
    SortPalette(picture);
    picture.UseTransparency();
    BuildPalette(picture);
    SortPalette(picture);
    picture.FreeLookupCache();
    do {
        picture.MapToPalette();
        if (!picture.indices)
            return false;
        levels.emplace_back(picture.indices, picture.indices + picture.PixelCount());
    } while (picture.HalveMip());
    return true;
}

// The 4:4:4:4 words of every level, low byte first, as SavePaa4444 packs them.
bool PaaLevels(const std::string& tga, Levels& levels)
{
    Picture picture;
    if (LoadPicture(picture, tga) != 0 || !picture.pixels)
        return false;
    picture.UseOpacity();
    do {
        std::vector<uint8_t> words(static_cast<size_t>(picture.PixelCount()) * 2);
        PackArgb4444(words.data(), picture.pixels, picture.width, picture.height);
        levels.push_back(std::move(words));
    } while (picture.HalveMip());
    return true;
}

size_t TotalSize(const Levels& levels)
{
    size_t total = 0;
    for (const Bytes& level : levels)
        total += level.size();
    return total;
}

struct Zipped {
    Levels levels;
    size_t size = 0;
};

// Packs every level with zlib at the given level; fills out on the last run.
void ZlibCompress(const Levels& levels, int zlibLevel, Zipped& out)
{
    out.levels.resize(levels.size());
    out.size = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        Bytes& zipped = out.levels[i];
        zipped.resize(compressBound(levels[i].size()));
        uLongf size = zipped.size();
        compress2(zipped.data(), &size, levels[i].data(), levels[i].size(), zlibLevel);
        zipped.resize(size);
        out.size += size;
    }
}

bool Measure(const char* name, const Levels& levels, int repetitions)
{
    const size_t total = TotalSize(levels);
    const double megabytes = static_cast<double>(total) / 1e6;

    std::vector<ByteBuffer> packed(levels.size());
    const double lzssEncode = BestTime(repetitions, [&] {
        for (size_t i = 0; i < levels.size(); ++i) {
            packed[i] = ByteBuffer();
            LzssPackBuffer(packed[i], levels[i].data(), levels[i].size());
        }
    });
    Levels unpacked(levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
        unpacked[i].resize(levels[i].size());
    bool decoded = true;
    const double lzssDecode = BestTime(repetitions, [&] {
        for (size_t i = 0; i < levels.size(); ++i) {
            MemorySource in(packed[i].Data(), packed[i].Size());
            decoded = LzssDecode(unpacked[i].data(), in, static_cast<int64_t>(unpacked[i].size())) == 0 && decoded;
        }
    });
    size_t packedSize = 0;
    for (const ByteBuffer& level : packed)
        packedSize += level.Size();
    if (!decoded || unpacked != levels) {
        std::printf("%s: LZSS round trip failed\n", name);
        return false;
    }

    Zipped zlib6, zlib1;
    const double zlib6Encode = BestTime(repetitions, [&] { ZlibCompress(levels, 6, zlib6); });
    const double zlib1Encode = BestTime(repetitions, [&] { ZlibCompress(levels, 1, zlib1); });
    const double inflate = BestTime(repetitions, [&] {
        for (size_t i = 0; i < levels.size(); ++i) {
            uLongf size = unpacked[i].size();
            uncompress(unpacked[i].data(), &size, zlib6.levels[i].data(), zlib6.levels[i].size());
        }
    });
    if (unpacked != levels) {
        std::printf("%s: zlib round trip failed\n", name);
        return false;
    }

    // Rows of the benchmark table: job | figure | yardstick | ratio | goal.
    auto rate = [megabytes](double seconds) { return megabytes / seconds; };
    auto share = [total](size_t size) { return 100.0 * static_cast<double>(size) / static_cast<double>(total); };
    std::printf("| LZSS encode, %s (%zu levels, %.1f MB) | %.1f MB/s | zlib -6: %.1f MB/s | %.2f | >= 1.0 |\n", name,
                levels.size(), megabytes, rate(lzssEncode), rate(zlib6Encode), zlib6Encode / lzssEncode);
    std::printf("| LZSS encode, %s | %.1f MB/s | zlib -1: %.1f MB/s | %.2f | |\n", name, rate(lzssEncode),
                rate(zlib1Encode), zlib1Encode / lzssEncode);
    std::printf("| LZSS decode, %s | %.1f MB/s | inflate: %.1f MB/s | %.2f | >= 1.5 |\n", name, rate(lzssDecode),
                rate(inflate), inflate / lzssDecode);
    std::printf("| packed size, %s | %.1f %% | zlib -6: %.1f %%, zlib -1: %.1f %% | | |\n", name, share(packedSize),
                share(zlib6.size), share(zlib1.size));
    return true;
}

bool WriteFile(const std::string& path, const Levels& levels)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = true;
    for (const Bytes& level : levels)
        ok = std::fwrite(level.data(), 1, level.size(), file) == level.size() && ok;
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string picture, wordsFile;
    int repetitions = 3;
    bool header = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paa-words") == 0 && i + 1 < argc)
            wordsFile = argv[++i];
        else if (std::strcmp(argv[i], "--rows") == 0)
            header = false;
        else if (picture.empty())
            picture = argv[i];
        else
            repetitions = std::max(1, std::atoi(argv[i]));
    }
    if (picture.empty()) {
        std::printf("usage: bench_lzss picture.tga [repetitions] [--paa-words file] [--rows]\n");
        return 2;
    }
    Levels pac, paa;
    if (!PacLevels(picture, pac) || !PaaLevels(picture, paa)) {
        std::printf("cannot make the levels of %s\n", picture.c_str());
        return 1;
    }
    if (!wordsFile.empty() && !WriteFile(wordsFile, paa)) {
        std::printf("cannot write %s\n", wordsFile.c_str());
        return 1;
    }
    if (header) {
        std::printf("| job | figure | yardstick | ratio | goal |\n");
        std::printf("|---|---|---|---|---|\n");
    }
    const bool ok = Measure("PAC indices", pac, repetitions) && Measure("PAA 4:4:4:4 words", paa, repetitions);
    return ok ? 0 : 1;
}
