#include "TestSupport.h"
#include "base/Failure.h"
#include "platform/Platform.h"
#include "platform/TemporaryFileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> removed;

void CollectPath(const char* path)
{
    removed.emplace_back(path);
}

TEST(TemporaryFile, CreatedBesideTheDestinationUnderFreshNamesAndListedUntilDone)
{
    TempDir dir;
    const std::string destination = dir / "wall.paa";
    TemporaryFile first, second;
    ASSERT_TRUE(CreateTemporaryBeside(destination, first));
    ASSERT_TRUE(CreateTemporaryBeside(destination, second));
    EXPECT_NE(first.path, second.path);
    for (const TemporaryFile* temporary : {&first, &second}) {
        EXPECT_EQ(temporary->path.compare(0, destination.size() + 1, destination + "."), 0) << temporary->path;
        EXPECT_TRUE(FileExists(temporary->path));
    }
    removed.clear();
    RemoveListedTemporaryFiles(CollectPath);
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), (std::set<std::string>{first.path, second.path}));

    std::fclose(first.file);
    std::fclose(second.file);
    const std::string firstPath = first.path;
    const std::string secondPath = second.path;
    ASSERT_TRUE(MoveReplacing(firstPath, destination));
    ForgetTemporary(first);
    RemoveTemporary(second);
    EXPECT_TRUE(FileExists(destination));
    EXPECT_FALSE(FileExists(firstPath));
    EXPECT_FALSE(FileExists(secondPath));
    removed.clear();
    RemoveListedTemporaryFiles(CollectPath);
    EXPECT_TRUE(removed.empty());
}

TEST(TemporaryFile, FolderThatCannotHoldItFailsWithAReason)
{
    TempDir dir;
    TemporaryFile temporary;
    const FailureCapture capture;
    EXPECT_FALSE(CreateTemporaryBeside(dir / "missing/wall.paa", temporary));
    EXPECT_EQ(capture.Reason(), "cannot create a file beside the destination" NO_SUCH_PATH);
    EXPECT_EQ(temporary.file, nullptr);
}

// Threads list and unlist their own paths all the time while a reader, as a
// signal handler would, copies whatever is listed: it must only ever see whole
// paths that some thread listed, never a mix of two.
TEST(TemporaryFileList, ReadersNeverSeeAHalfWrittenPath)
{
    constexpr int kThreads = 4;
    std::vector<std::string> paths;
    for (int t = 0; t < kThreads; ++t)
        paths.push_back("/folder/" + std::string(static_cast<size_t>(1000 + 700 * t), static_cast<char>('a' + t)));
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            while (!stop.load()) {
                const int slot = ListTemporaryFile(paths[static_cast<size_t>(t)].c_str());
                // Listed for a moment, as a file is while it is written.
                for (volatile int i = 0; i < 2000; i = i + 1) {
                }
                UnlistTemporaryFile(slot);
            }
        });
    }
    static std::set<std::string>* valid;
    static std::atomic<int> seen;
    static std::atomic<int> torn;
    std::set<std::string> validPaths(paths.begin(), paths.end());
    valid = &validPaths;
    seen = 0;
    torn = 0;
    // Until plenty of paths were seen, or for a few seconds at most.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int round = 0; (round < 20000 || seen < 1000) && std::chrono::steady_clock::now() < giveUp; ++round) {
        RemoveListedTemporaryFiles([](const char* path) {
            ++seen;
            if (valid->count(path) == 0)
                ++torn;
        });
    }
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

// The list has no fixed size: a long animation holds hundreds of finished
// frames at once, and every one of them must be found at a signal.
TEST(TemporaryFileList, GrowsForAnyNumberOfFilesAndRefusesOverlongPaths)
{
    EXPECT_EQ(ListTemporaryFile(std::string(5000, 'x').c_str()), -1);
    constexpr int kFiles = 1000;
    std::vector<int> handles;
    for (int i = 0; i < kFiles; ++i)
        handles.push_back(ListTemporaryFile(("/folder/frame" + std::to_string(i) + ".tmp").c_str()));
    EXPECT_EQ(std::set<int>(handles.begin(), handles.end()).size(), size_t{kFiles});
    EXPECT_EQ(*std::min_element(handles.begin(), handles.end()), 0);
    removed.clear();
    RemoveListedTemporaryFiles(CollectPath);
    EXPECT_EQ(removed.size(), size_t{kFiles});
    // A freed slot is used again before the list grows any further.
    UnlistTemporaryFile(handles[500]);
    EXPECT_EQ(ListTemporaryFile("/folder/again.tmp"), handles[500]);
    for (int i = 0; i < kFiles; ++i)
        UnlistTemporaryFile(handles[static_cast<size_t>(i)]);
    removed.clear();
    RemoveListedTemporaryFiles(CollectPath);
    EXPECT_TRUE(removed.empty());
}

// Once a handler has stopped creations, no new temporary file appears. Run in
// a child process, since the stop lasts for the rest of the process.
TEST(TemporaryFileList, NoFileIsCreatedOnceCreationsAreStopped)
{
    TempDir dir;
    const std::string destination = dir / "wall.paa";
    EXPECT_EXIT(
        {
            StopCreatingTemporaryFiles([] {});
            TemporaryFile temporary;
            const FailureCapture capture;
            const bool created = CreateTemporaryBeside(destination, temporary);
            const bool reason =
                capture.Reason() == "cannot create a file beside the destination: the program is ending";
            std::exit(!created && reason ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(access(dir.Path().c_str(), F_OK), 0);
    removed.clear();
    RemoveListedTemporaryFiles(CollectPath);
    EXPECT_TRUE(removed.empty());
}

} // namespace
