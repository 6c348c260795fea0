#include "CliSupport.h"
#include "EngineFiles.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <bitset>
#include <filesystem>
#include <map>
#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

// A run prints and writes the same bytes at any thread count: the conversions
// run side by side, but their lines come out in plan order, and an animation
// still stops at its first failed frame.

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// A picture with detail, so that conversions take long enough to overlap.
Bytes DetailedTga(int width, int height, uint32_t seed)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        pixels[i] = 0xFF000000u | (seed >> 8 & 0x00FFFFFFu);
    }
    return MakeTga32(width, height, pixels);
}

Bytes Cut(Bytes bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// A PAC whose only texel names entry 7 of a four-colour palette.
Bytes OutOfPalettePac()
{
    return FileBytes().Palette({0x000000, 0x404040, 0x808080, 0xFFFFFF}).Level(2, 1, Rle({0, 7})).EndMarker().bytes;
}

// A folder tree with conversions that succeed, fail, are up to date and are
// limited by the size table; a ten-frame animation whose fourth frame is
// damaged, and a six-frame one whose third destination is a folder, so that
// its file cannot be moved into place.
void MakeTree(const TempDir& dir)
{
    fs::create_directories(dir / "art/sub");
    fs::create_directories(dir / "anim/out");
    WriteRegistry(dir / "registry.reg", dir / "art");
    WriteTexInfo(dir / "art/TexInfo.bin", {{"big.paa", 64}, {"odd.pac", 0}});
    WriteBytes(dir / "art/big.tga", DetailedTga(256, 256, 1));
    WriteBytes(dir / "art/cut.tga", Cut(DetailedTga(128, 128, 2)));
    WriteBytes(dir / "art/flat.gif", MakeFlatGif(64, 32));
    WriteBytes(dir / "art/odd.pac", OutOfPalettePac());
    WriteBytes(dir / "art/sub/a.tga", DetailedTga(128, 64, 3));
    WriteBytes(dir / "art/sub/b.tga", DetailedTga(64, 128, 4));
    WriteBytes(dir / "art/sub/fresh.tga", DetailedTga(32, 32, 5));
    WriteBytes(dir / "art/sub/fresh.paa", {1, 2, 3});
    SetFileTime(dir / "art/sub/fresh.tga", 1000000000);
    SetFileTime(dir / "art/sub/fresh.paa", 1100000000);
    for (int frame = 0; frame < 10; ++frame) {
        const std::string name = dir / ("anim/water.0" + std::to_string(frame) + ".tga");
        WriteBytes(name, frame == 3 ? Cut(DetailedTga(64, 64, 10 + frame)) : DetailedTga(64, 64, 10 + frame));
    }
    for (int frame = 0; frame < 6; ++frame)
        WriteBytes(dir / ("anim/lava.0" + std::to_string(frame) + ".tga"), DetailedTga(64, 64, 20 + frame));
    fs::create_directories(dir / "anim/out/lava.02.paa");
    SetFileTime(dir / "anim/out/lava.02.paa", 1000000000); // older than its source: not up to date
}

struct Outcome {
    RunResult scan;
    RunResult animation;
    RunResult blockedAnimation;
    std::map<std::string, Bytes> files; // every file of art/ and anim/ afterwards, by relative path
};

Outcome RunAt(int threads, const std::string& memory = "")
{
    TempDir dir;
    MakeTree(dir);
    std::vector<std::string> environment = {"TEXFORGE_REGISTRY=" + (dir / "registry.reg"),
                                            "TEXFORGE_THREADS=" + std::to_string(threads)};
    if (!memory.empty())
        environment.push_back("TEXFORGE_MEMORY=" + memory);
    Outcome outcome;
    outcome.scan = RunTexforge({"art"}, dir.Path(), environment);
    outcome.animation = RunTexforge({"anim/water.00.tga", "anim/out/water.00.paa"}, dir.Path(), environment);
    outcome.blockedAnimation = RunTexforge({"anim/lava.00.tga", "anim/out/lava.00.paa"}, dir.Path(), environment);
    // The registry file names the run's own folder, so it is left out.
    for (const char* folder : {"art", "anim"}) {
        for (const auto& entry : fs::recursive_directory_iterator(dir / folder)) {
            if (entry.is_regular_file())
                outcome.files[fs::relative(entry.path(), dir.Path()).generic_string()] = ReadBytes(entry.path().string());
        }
    }
    return outcome;
}

void ExpectSameRun(const RunResult& one, const RunResult& many, const char* what)
{
    EXPECT_EQ(one.output, many.output) << what;
    EXPECT_EQ(one.errors, many.errors) << what;
    EXPECT_EQ(one.status, many.status) << what;
}

void ExpectSameOutcome(const Outcome& one, const Outcome& four)
{
    ExpectSameRun(one.scan, four.scan, "scan");
    ExpectSameRun(one.animation, four.animation, "animation");
    ExpectSameRun(one.blockedAnimation, four.blockedAnimation, "blocked animation");
    // The runs are real ones: they converted, failed, kept and stopped.
    EXPECT_EQ(one.scan.status, 1);
    EXPECT_EQ(one.animation.status, 1);
    EXPECT_EQ(one.blockedAnimation.status, 1);
    EXPECT_TRUE(one.files.count("art/big.paa"));
    EXPECT_TRUE(one.files.count("anim/out/water.02.paa"));
    EXPECT_FALSE(one.files.count("anim/out/water.04.paa"));
    EXPECT_TRUE(one.files.count("anim/out/lava.01.paa"));
    EXPECT_FALSE(one.files.count("anim/out/lava.03.paa"));

    std::vector<std::string> oneNames, fourNames;
    for (const auto& file : one.files)
        oneNames.push_back(file.first);
    for (const auto& file : four.files)
        fourNames.push_back(file.first);
    ASSERT_EQ(oneNames, fourNames);
    for (const auto& [name, bytes] : one.files)
        ExpectSameBytes(bytes, four.files.at(name)) << name;
}

TEST(ThreadCount, OneAndFourThreadsGiveTheSameRun)
{
    ExpectSameOutcome(RunAt(1), RunAt(4));
}

// With a memory budget smaller than any conversion, each runs alone: four
// threads then give the one-thread run too.
TEST(ThreadCount, ConversionsLargerThanTheMemoryBudgetRunAloneWithTheSameResult)
{
    ExpectSameOutcome(RunAt(1), RunAt(4, "1K"));
}

// Each GIF's logical screen says 1 x 1 while its image is 1024 x 1024, and
// the budget has room for about one such conversion: the estimate, then the
// size each reader tells the pool before it takes the picture's memory,
// decide what runs side by side, and eight threads give the one-thread run.
TEST(ThreadCount, SmallScreenGifsUnderATightBudgetGiveTheOneThreadRun)
{
    const Bytes gif = MakeFlatGif(1024, 1024);
    std::map<int, std::map<std::string, Bytes>> files;
    std::map<int, RunResult> runs;
    for (const int threads : {1, 8}) {
        TempDir dir;
        for (int i = 0; i < 6; ++i)
            WriteBytes(dir / ("art/g" + std::to_string(i) + ".gif"), gif);
        runs[threads] = RunTexforge({"art"}, dir.Path(),
                                    {"TEXFORGE_REGISTRY=/dev/null", "TEXFORGE_THREADS=" + std::to_string(threads),
                                     "TEXFORGE_MEMORY=24M"});
        for (const auto& entry : fs::directory_iterator(dir / "art"))
            files[threads][entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    EXPECT_FALSE(runs[8].timedOut);
    EXPECT_EQ(runs[8].status, 0) << runs[8].errors;
    ExpectSameRun(runs[1], runs[8], "scan");
    EXPECT_EQ(files[1].size(), 12u);
    ExpectSameFiles(files[1], files[8]);
}

// The budget matters only beside other threads: it is read with the pool.
TEST(ThreadCount, UnusableMemoryBudgetIsWarnedAbout)
{
    TempDir dir;
    WriteBytes(dir / "a.tga", MakeFlatTga32(8, 8, 0xFF336699));
    for (const char* value : {"lots", "4Q", "0", "-1G", "4GB"}) {
        const RunResult result =
            RunTexforge({"a.tga", "a.pac"}, dir.Path(),
                        {"TEXFORGE_REGISTRY=/dev/null", "TEXFORGE_THREADS=2", std::string("TEXFORGE_MEMORY=") + value});
        EXPECT_EQ(result.status, 0) << value;
        EXPECT_EQ(result.errors.rfind(std::string("texforge: warning: TEXFORGE_MEMORY=") + value +
                                          " is not a size such as 4G; using ",
                                      0),
                  0u)
            << result.errors;
        std::remove((dir / "a.pac").c_str());
    }
}

// The processors this test process may run on, as a set that it can narrow
// and widen again; texforge, started from it, inherits the narrowed set.
class ProcessorSet {
public:
#if defined(_WIN32)
    bool Read()
    {
        DWORD_PTR system = 0;
        return GetProcessAffinityMask(GetCurrentProcess(), &all, &system) != 0;
    }
    int Count() const
    {
        return static_cast<int>(std::bitset<8 * sizeof all>(all).count());
    }
    // Narrows the set to its first two processors.
    bool NarrowToTwo()
    {
        DWORD_PTR two = 0;
        for (DWORD_PTR bit = 1; bit != 0 && std::bitset<8 * sizeof two>(two).count() < 2; bit <<= 1)
            two |= all & bit;
        return SetProcessAffinityMask(GetCurrentProcess(), two) != 0;
    }
    bool Widen()
    {
        return SetProcessAffinityMask(GetCurrentProcess(), all) != 0;
    }

private:
    DWORD_PTR all = 0;
#elif defined(__linux__)
    bool Read()
    {
        return sched_getaffinity(0, sizeof all, &all) == 0;
    }
    int Count() const
    {
        return CPU_COUNT(&all);
    }
    bool NarrowToTwo()
    {
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
            if (CPU_ISSET(cpu, &all))
                CPU_SET(cpu, &two);
        }
        return sched_setaffinity(0, sizeof two, &two) == 0;
    }
    bool Widen()
    {
        return sched_setaffinity(0, sizeof all, &all) == 0;
    }

private:
    cpu_set_t all;
#endif
};

// The warning about an unusable TEXFORGE_THREADS names the default count: one
// worker per processor the run may use. Run on two processors (as under
// taskset -c 0-1), texforge uses two, however many the machine has.
TEST(ThreadCount, DefaultIsTheProcessorsTheRunMayUse)
{
#if !defined(_WIN32) && !defined(__linux__)
    GTEST_SKIP() << "the test narrows its own CPU affinity, which it knows how to do on Linux and Windows only";
#else
    ProcessorSet processors;
    ASSERT_TRUE(processors.Read());
    if (processors.Count() < 2)
        GTEST_SKIP() << "the test may run on one processor only";
    TempDir dir;
    WriteBytes(dir / "a.tga", MakeFlatTga32(8, 8, 0xFF336699));
    const auto warningOf = [&] {
        const RunResult result =
            RunTexforge({"a.tga", "a.pac"}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null", "TEXFORGE_THREADS=many"});
        EXPECT_EQ(result.status, 0);
        std::remove((dir / "a.pac").c_str());
        return result.errors;
    };
    const std::string unlimited = warningOf();
    ASSERT_TRUE(processors.NarrowToTwo());
    const std::string limited = warningOf();
    ASSERT_TRUE(processors.Widen());
    const std::string warning = "texforge: warning: TEXFORGE_THREADS=many is not a number from 1 to 256; using ";
    ASSERT_EQ(unlimited.rfind(warning, 0), 0u) << unlimited;
    // A cgroup CPU quota of one processor leaves one, with two or more.
    EXPECT_EQ(limited, unlimited == warning + "1 threads\n" ? unlimited : warning + "2 threads\n");
#endif
}

// a.tga and a.TGA both name a.paa: the first in scan order (a.TGA, as
// capitals sort first) writes it, the other is passed over with a warning,
// whichever conversion a pool would have finished last.
TEST(ThreadCount, TwoSourcesOfOneDestinationWriteItOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: two files whose names differ in letter case only";
#endif
    std::vector<Bytes> written;
    std::vector<RunResult> runs;
    for (const char* threads : {"TEXFORGE_THREADS=1", "TEXFORGE_THREADS=4"}) {
        TempDir dir;
        WriteBytes(dir / "art/a.tga", DetailedTga(64, 64, 1));
        WriteBytes(dir / "art/a.TGA", DetailedTga(64, 64, 2));
        runs.push_back(RunTexforge({"art"}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null", threads}));
        written.push_back(ReadBytes(dir / "art/a.paa"));
    }
    EXPECT_EQ(runs[0].status, 0);
    EXPECT_EQ(runs[0].errors, "texforge: warning: art/a.tga is not converted: art/a.TGA converts to art/a.paa\n");
    ExpectSameRun(runs[0], runs[1], "two sources");
    ExpectSameBytes(written[0], written[1]);
}

} // namespace
