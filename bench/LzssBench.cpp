// Throughput of the LZSS level coder on the real level data of a picture: the
// palette indices of every PAC mip level (the picture mapped onto its own
// palette, as a conversion to PAC does) and the 4:4:4:4 words of every PAA
// level. Each level is packed on its own, as in the files, and the same levels
// go through zlib at levels 6 and 1 and back through inflate. Printed as rows
// of a Markdown table, in MB of unpacked data per second, with the ratios
// against zlib (above 1: LZSS is faster).
//
// Times are the CPU time of this thread, which a busy machine disturbs far
// less than wall time; on a quiet machine they agree. Each job runs by turns
// with its yardstick, so both see the same machine: the ratio is of their best
// times, with the lowest and highest ratio of the runs side by side. The one
// job on more threads, the encoder with helpers on the machine's spare
// processors, is timed by the wall clock, and so is its yardstick.
// zlib is only the yardstick here; the product never uses it.
//
// Usage: bench_lzss picture.tga [repetitions] [--paa-words file] [--of name] [--rows]
//   repetitions   default 3
//   --paa-words   also writes the 4:4:4:4 words of every level, one after the
//                 other, to file (for timing gzip on the same data)
//   --of          names the picture in the rows ("PAC indices of name")
//   --rows        the rows only, without the table's header (scripts/bench.sh)

#include "formats/PictureFiles.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/PixelPacking.h"
#include "picture/Picture.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/SortPalette.h"
#include "base/SpareProcessors.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Levels = std::vector<Bytes>;

double SecondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ThreadSeconds()
{
    return SecondsOf(CLOCK_THREAD_CPUTIME_ID);
}

// Wall time, for a job that runs on more threads than this one.
double WallSeconds()
{
    return SecondsOf(CLOCK_MONOTONIC);
}

double TimeOf(const std::function<void()>& run, double (*clock)())
{
    const double start = clock();
    run();
    return clock() - start;
}

// The best times of a job and of its yardstick, run by turns, and the lowest
// and highest ratio (yardstick time / job time) of the runs side by side: how
// far the machine's noise moves the ratio.
struct Paired {
    double job = 1e30;
    double yardstick = 1e30;
    double lowRatio = 1e30;
    double highRatio = 0;

    double Ratio() const { return yardstick / job; }
};

Paired PairedTimes(int repetitions, const std::function<void()>& job, const std::function<void()>& yardstick,
                   double (*clock)() = ThreadSeconds)
{
    Paired paired;
    for (int i = 0; i < repetitions; ++i) {
        const double jobTime = TimeOf(job, clock);
        const double yardstickTime = TimeOf(yardstick, clock);
        paired.job = std::min(paired.job, jobTime);
        paired.yardstick = std::min(paired.yardstick, yardstickTime);
        paired.lowRatio = std::min(paired.lowRatio, yardstickTime / jobTime);
        paired.highRatio = std::max(paired.highRatio, yardstickTime / jobTime);
    }
    return paired;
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

// The 4:4:4:4 words of every level, low byte first, as WritePaa4444 packs them.
bool PaaLevels(const std::string& tga, Levels& levels)
{
    Picture picture;
    if (LoadPicture(picture, tga) != 0 || !picture.pixels)
        return false;
    picture.UseOpacity();
    do {
        std::vector<uint16_t> words(static_cast<size_t>(picture.PixelCount()));
        PackArgb4444(words.data(), picture.pixels, picture.width, picture.height);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(words.data());
        levels.emplace_back(bytes, bytes + words.size() * 2);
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

bool Measure(const std::string& name, const Levels& levels, int repetitions)
{
    const size_t total = TotalSize(levels);
    const double megabytes = static_cast<double>(total) / 1e6;

    std::vector<ByteBuffer> packed(levels.size());
    const auto lzssEncode = [&] {
        for (size_t i = 0; i < levels.size(); ++i) {
            packed[i] = ByteBuffer();
            LzssPackBuffer(packed[i], levels[i].data(), levels[i].size());
        }
    };
    Zipped zlib6, zlib1;
    const Paired encode6 = PairedTimes(repetitions, lzssEncode, [&] { ZlibCompress(levels, 6, zlib6); });
    const Paired encode1 = PairedTimes(repetitions, lzssEncode, [&] { ZlibCompress(levels, 1, zlib1); });
    // As in a run on this machine that converts one texture: its worker holds
    // one processor, and the encoder may borrow the others.
    const int spareCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency())) - 1;
    std::vector<ByteBuffer> helped(levels.size());
    const auto helpedEncode = [&] {
        SpareProcessors spare(spareCount);
        for (size_t i = 0; i < levels.size(); ++i) {
            helped[i] = ByteBuffer();
            LzssPackBuffer(helped[i], levels[i].data(), levels[i].size(), &spare);
        }
    };
    const Paired encodeHelped = PairedTimes(
        repetitions, helpedEncode, [&] { ZlibCompress(levels, 6, zlib6); }, WallSeconds);

    Levels unpacked(levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
        unpacked[i].resize(levels[i].size());
    bool decoded = true;
    Levels inflated = unpacked;
    const Paired decode = PairedTimes(
        repetitions,
        [&] {
            for (size_t i = 0; i < levels.size(); ++i) {
                MemorySource in(packed[i].Data(), packed[i].Size());
                decoded = LzssDecode(unpacked[i].data(), in, static_cast<int64_t>(unpacked[i].size())) == 0 && decoded;
            }
        },
        [&] {
            for (size_t i = 0; i < levels.size(); ++i) {
                uLongf size = inflated[i].size();
                uncompress(inflated[i].data(), &size, zlib6.levels[i].data(), zlib6.levels[i].size());
            }
        });
    size_t packedSize = 0;
    for (const ByteBuffer& level : packed)
        packedSize += level.Size();
    bool sameHelped = true;
    for (size_t i = 0; i < levels.size(); ++i)
        sameHelped = sameHelped && helped[i].Size() == packed[i].Size() &&
                     std::memcmp(helped[i].Data(), packed[i].Data(), packed[i].Size()) == 0;
    if (!sameHelped) {
        std::printf("%s: LZSS with helpers packed other bytes\n", name.c_str());
        return false;
    }
    if (!decoded || unpacked != levels) {
        std::printf("%s: LZSS round trip failed\n", name.c_str());
        return false;
    }
    if (inflated != levels) {
        std::printf("%s: zlib round trip failed\n", name.c_str());
        return false;
    }

    // Rows of the benchmark table: job | figure | yardstick | ratio | goal.
    // The ratio is of the best times, with the range of the side-by-side runs.
    auto rate = [megabytes](double seconds) { return megabytes / seconds; };
    auto share = [total](size_t size) { return 100.0 * static_cast<double>(size) / static_cast<double>(total); };
    auto ratio = [](const Paired& paired) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f (runs %.2f-%.2f)", paired.Ratio(), paired.lowRatio, paired.highRatio);
        return std::string(text);
    };
    const char* job = name.c_str();
    std::printf("| LZSS encode, %s (%zu levels, %.1f MB) | %.1f MB/s | zlib -6: %.1f MB/s | %s | >= 1.2 |\n", job,
                levels.size(), megabytes, rate(encode6.job), rate(encode6.yardstick), ratio(encode6).c_str());
    std::printf("| LZSS encode with up to %d spare processors, %s, wall time | %.1f MB/s | zlib -6: %.1f MB/s | %s | "
                ">= 1.2 |\n",
                spareCount, job, rate(encodeHelped.job), rate(encodeHelped.yardstick), ratio(encodeHelped).c_str());
    std::printf("| LZSS encode, %s | %.1f MB/s | zlib -1: %.1f MB/s | %s | |\n", job, rate(encode1.job),
                rate(encode1.yardstick), ratio(encode1).c_str());
    std::printf("| LZSS decode, %s | %.1f MB/s | inflate: %.1f MB/s | %s | >= 1.5 |\n", job, rate(decode.job),
                rate(decode.yardstick), ratio(decode).c_str());
    std::printf("| packed size, %s | %.1f %% | zlib -6: %.1f %%, zlib -1: %.1f %% | | |\n", job, share(packedSize),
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
    std::string picture, wordsFile, of;
    int repetitions = 3;
    bool header = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paa-words") == 0 && i + 1 < argc)
            wordsFile = argv[++i];
        else if (std::strcmp(argv[i], "--of") == 0 && i + 1 < argc)
            of = std::string(" of ") + argv[++i];
        else if (std::strcmp(argv[i], "--rows") == 0)
            header = false;
        else if (picture.empty())
            picture = argv[i];
        else
            repetitions = std::max(1, std::atoi(argv[i]));
    }
    if (picture.empty()) {
        std::printf("usage: bench_lzss picture.tga [repetitions] [--paa-words file] [--of name] [--rows]\n");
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
    const bool ok =
        Measure("PAC indices" + of, pac, repetitions) && Measure("PAA 4:4:4:4 words" + of, paa, repetitions);
    return ok ? 0 : 1;
}
