// A run ended by a signal leaves no temporary file behind, however many are
// being written or held at that moment.

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <thread>

namespace {

#ifdef _WIN32
TEST(SignalCleanup, HeldFramesOfALongAnimationAreRemoved)
{
    GTEST_SKIP() << "POSIX only: signals";
}
TEST(SignalCleanup, SignalsAtRandomMomentsOfAFolderRunLeaveNothing)
{
    GTEST_SKIP() << "POSIX only: signals";
}
TEST(SignalCleanup, AReaderThatStopsEarlyLeavesNothing)
{
    GTEST_SKIP() << "POSIX only: signals";
}
#else

size_t CountEndingIn(const std::vector<std::string>& names, const std::string& ending)
{
    size_t count = 0;
    for (const std::string& name : names)
        count += name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    return count;
}

// count TGAs of 2 x 2 texels in folder: t0000.tga, t0001.tga, ...
void WriteTinyTgas(const std::string& folder, int count)
{
    const std::vector<uint8_t> tiny = MakeFlatTga32(2, 2, 0xFF102030);
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/t%04d.tga", i);
        WriteBytes(folder + name, tiny);
    }
}

// Ends pid with signalNumber and reports how it ended.
int EndWith(pid_t pid, int signalNumber)
{
    kill(pid, signalNumber);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Frame 00 is slow to quantize (and, the largest, starts first), the 1,099
// frames after it are tiny: the other workers finish them and hold their files
// until frame 00 is done, as many as the pool lets itself run ahead (1,024
// conversions from the first unprinted one, frame 00 among them). The signal
// comes while they are held. (That the register of
// temporary files has no fixed size is shown in the platform tests.)
TEST(SignalCleanup, HeldFramesOfALongAnimationAreRemoved)
{
    constexpr int kFrames = 1100;
    constexpr size_t kMostTaken = 1024;
    TempDir dir;
    WriteBytes(dir / "water.00.tga", NoisyTga(4096));
    char name[32];
    for (int frame = 1; frame < kFrames; ++frame) {
        std::snprintf(name, sizeof name, "water.%02d.tga", frame);
        WriteBytes(dir / name, MakeFlatTga32(4, 4, 0xFF000000u | static_cast<uint32_t>(frame)));
    }
    const pid_t pid = StartTexforge({"water.00.tga", "water.00.pac"}, dir.Path(), {"TEXFORGE_THREADS=4"});
    ASSERT_GT(pid, 0);
    size_t mostHeld = 0;
    bool firstFrameDone = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
    auto fullSince = giveUp;
    // Once the window is nearly full, watch it a little longer: it must not grow.
    while (!firstFrameDone &&
           std::chrono::steady_clock::now() < std::min(giveUp, fullSince + std::chrono::milliseconds(100))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::vector<std::string> names = NamesIn(dir.Path());
        const size_t held = CountEndingIn(names, ".tmp");
        firstFrameDone = CountEndingIn(names, ".pac") != 0;
        mostHeld = std::max(mostHeld, held);
        if (held >= kMostTaken - 4 && fullSince == giveUp)
            fullSince = std::chrono::steady_clock::now();
    }
    const int ended = EndWith(pid, SIGINT);
    // On a machine too busy for the tiny frames to get ahead, the case did
    // not come about (also when frame 00 was done just before the signal, and
    // the run ended on its own); say so rather than pass or fail on it.
    if (firstFrameDone || ended == -1)
        GTEST_SKIP() << "frame 00 was done before the window filled (" << mostHeld << " frames held)";
    EXPECT_EQ(ended, SIGINT);
    EXPECT_GE(mostHeld, kMostTaken - 4);
    EXPECT_LE(mostHeld, kMostTaken);
    const std::vector<std::string> names = NamesIn(dir.Path());
    EXPECT_EQ(CountEndingIn(names, ".tmp"), 0u);
    EXPECT_EQ(CountEndingIn(names, ".pac"), 0u); // frame 00 never finished, so none is in place
}

// Thousands of tiny conversions create and rename temporary files all the
// time: a signal at any moment must find each one, also one being created.
TEST(SignalCleanup, SignalsAtRandomMomentsOfAFolderRunLeaveNothing)
{
    constexpr int kFiles = 5000;
    TempDir dir;
    const std::string folder = dir / "tiny";
    WriteTinyTgas(folder, kFiles);
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(100, 700);
    const int threadCounts[] = {2, 4, 256};
    for (int run = 0; run < 6; ++run) {
        const int threads = threadCounts[run % 3];
        const int signalNumber = run % 2 == 0 ? SIGINT : SIGTERM;
        const int delay = delayMs(random);
        const pid_t pid = StartTexforge({"tiny"}, dir.Path(), {"TEXFORGE_THREADS=" + std::to_string(threads)});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const int ended = EndWith(pid, signalNumber);
        const std::vector<std::string> names = NamesIn(folder);
        EXPECT_EQ(CountEndingIn(names, ".tmp"), 0u)
            << "seed " << seed << ", " << threads << " threads, signal " << signalNumber << " after " << delay << " ms";
        // The run may have finished first; otherwise the signal ended it.
        EXPECT_TRUE(ended == signalNumber || ended == -1);
        for (const std::string& entry : names) {
            if (CountEndingIn({entry}, ".paa") != 0)
                unlink((folder + "/" + entry).c_str());
        }
    }
}

// texforge -out=out tiny | head -2: the reader goes after two lines, and the
// next line written ends the run with SIGPIPE, while other workers are
// creating and holding temporary files. The output is more than the pipe
// holds, so the run cannot end before its reader has gone.
TEST(SignalCleanup, AReaderThatStopsEarlyLeavesNothing)
{
    constexpr int kFiles = 400;
    TempDir dir;
    const std::string folder = dir / "tiny";
    WriteTinyTgas(folder, kFiles);
    for (const int threads : {1, 8, 64}) {
        int output = -1;
        const pid_t pid =
            StartTexforge({"-out=out", "tiny"}, dir.Path(), {"TEXFORGE_THREADS=" + std::to_string(threads)}, &output);
        ASSERT_GT(pid, 0);
        int lines = 0;
        char byte;
        while (lines < 2 && read(output, &byte, 1) == 1)
            lines += byte == '\n';
        close(output);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(lines, 2);
        ASSERT_TRUE(WIFSIGNALED(status)) << threads << " threads: exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGPIPE) << threads << " threads";
        const std::vector<std::string> names = NamesIn(dir / "out");
        EXPECT_EQ(CountEndingIn(names, ".tmp"), 0u) << threads << " threads";
        EXPECT_LT(CountEndingIn(names, ".paa"), static_cast<size_t>(kFiles)) << threads << " threads";
        for (const std::string& entry : names)
            unlink((dir / "out/" + entry).c_str());
    }
}
#endif

} // namespace
