#include "SharedQueue.h"
#include "TestMessages.h"
#if !defined(_WIN32)
#include "posix/SharedMemory.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace orvex {
namespace {

using orvextest::MakeMessage;
using orvextest::NumberOf;

constexpr const char* kLockName = "QueueTestLock";

class SharedQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&block, 0, sizeof block);
        ASSERT_TRUE(queue.Attach(&block, kLockName));
    }
    void TearDown() override
    {
        queue.Detach();
#if !defined(_WIN32)
        RemoveOwnObject(kLockName);
#endif
    }

    void PutNumbers(uint32_t from, uint32_t to)
    {
        for (uint32_t n = from; n < to; ++n)
            ASSERT_EQ(queue.Put(MakeMessage(0, n)), 1) << n;
    }
#if !defined(_WIN32)
    // A holder that dies inside an update: a thread that takes the lock,
    // journals the new `count` and `first`, and ends without unlocking.
    void DieAfterJournalling(int32_t count, int32_t first)
    {
        std::thread([=] {
            ASSERT_TRUE(queue.Lock());
            QueueJournal& journal = queue.semaphore.Journal();
            journal.count = count;
            journal.first = first;
            journal.pending = 1;
        }).join();
    }
#endif
    void ExpectTake(uint32_t number)
    {
        SOrxMessage message;
        ASSERT_EQ(queue.Take(message), 1);
        EXPECT_EQ(NumberOf(message), number);
    }

    QueueBlock block;
    SharedQueue queue;
};

TEST_F(SharedQueueTest, HoldsFiveHundredAndTakingOneMakesRoomForOneInTheFreedSlot)
{
    PutNumbers(0, 500);
    EXPECT_EQ(queue.Put(MakeMessage(0, 500)), 0);
    EXPECT_EQ(queue.Count(), 500);
    ExpectTake(0);
    ASSERT_EQ(queue.Put(MakeMessage(0, 500)), 1);
    EXPECT_EQ(NumberOf(block.slots[0]), 500u);
    EXPECT_EQ(block.first, 1);
    EXPECT_EQ(queue.Put(MakeMessage(0, 501)), 0);
}

TEST_F(SharedQueueTest, KeepsOrderAcrossTheEndOfTheRing)
{
    PutNumbers(0, 498);
    for (uint32_t n = 0; n < 497; ++n)
        ExpectTake(n);
    PutNumbers(498, 503); // slots 498, 499, 0, 1, 2
    EXPECT_EQ(NumberOf(block.slots[499]), 499u);
    EXPECT_EQ(NumberOf(block.slots[0]), 500u);
    for (uint32_t n = 497; n < 503; ++n)
        ExpectTake(n);
    EXPECT_EQ(block.count, 0);
    EXPECT_EQ(block.first, 0);
}

TEST_F(SharedQueueTest, ClearRestartsAtSlotZero)
{
    PutNumbers(0, 10);
    for (uint32_t n = 0; n < 4; ++n)
        ExpectTake(n);
    ASSERT_EQ(block.first, 4);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    PutNumbers(77, 78);
    EXPECT_EQ(NumberOf(block.slots[0]), 77u);
    ExpectTake(77);
}

TEST_F(SharedQueueTest, KeepsTheAppStateApartFromTheMessages)
{
    queue.SetAppState(-5);
    PutNumbers(0, 3);
    queue.Clear();
    EXPECT_EQ(queue.GetAppState(), -5);
}

TEST_F(SharedQueueTest, StateOutOfRangeCountsAsEmpty)
{
    block.count = 9;
    block.first = 500;
    EXPECT_EQ(queue.Count(), 0);
    PutNumbers(1, 2);
    EXPECT_EQ(NumberOf(block.slots[0]), 1u);
}

// A waiting reader sleeps until its time is up, or until a writer puts a
// message in, and gets the messages in order either way.
TEST_F(SharedQueueTest, WaitSleepsUntilAMessageArrivesOrTheTimeIsUp)
{
    using namespace std::chrono;
    SOrxMessage message = MakeMessage(1, 1);
    auto start = steady_clock::now();
    EXPECT_EQ(queue.Wait(message, 60), 0);
    EXPECT_GE(steady_clock::now() - start, milliseconds(60));
    EXPECT_EQ(NumberOf(message), 1u);

    PutNumbers(0, 2);
    ASSERT_EQ(queue.Wait(message, 0), 1);
    EXPECT_EQ(NumberOf(message), 0u);
    ASSERT_EQ(queue.Wait(message, -1), 1);
    EXPECT_EQ(NumberOf(message), 1u);

    std::thread writer([this] {
        std::this_thread::sleep_for(milliseconds(50));
        PutNumbers(2, 3);
    });
    start = steady_clock::now();
    ASSERT_EQ(queue.Wait(message, 30000), 1);
    EXPECT_LT(steady_clock::now() - start, seconds(20));
    EXPECT_EQ(NumberOf(message), 2u);
    writer.join();
}

// Several sleepers on one queue: every message reaches one of them, even when
// one wake-up stands for several messages.
TEST_F(SharedQueueTest, EveryMessageReachesOneOfSeveralSleepers)
{
    constexpr int kSleepers = 3;
    constexpr uint32_t kMessages = 3000;
    std::atomic<uint32_t> received{0};
    std::vector<std::thread> sleepers;
    for (int i = 0; i < kSleepers; ++i)
        sleepers.emplace_back([&] {
            // Each sleeper ends at the first of the messages past the last.
            SOrxMessage message;
            while (queue.Wait(message, 30000) == 1 && NumberOf(message) < kMessages)
                ++received;
        });
    for (uint32_t n = 0; n < kMessages + kSleepers; n += 3) {
        while (queue.Count() > 400)
            std::this_thread::yield();
        PutNumbers(n, n + 3);
    }
    for (std::thread& sleeper : sleepers)
        sleeper.join();
    EXPECT_EQ(received.load(), kMessages);
}

// A writer killed between its put and its wake-up call leaves a message that
// no wake-up announces: a reader asleep without a time-out still finds it.
TEST_F(SharedQueueTest, SleeperFindsAMessageWhoseWakeUpNeverCame)
{
    auto reader = std::async(std::launch::async, [this] {
        SOrxMessage message;
        return queue.Wait(message, -1) == 1 ? NumberOf(message) : ~0u;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // asleep by now
    const SFrontItemTag item{MakeMessage(0, 7), nullptr};
    ASSERT_EQ(queue.PutListUnannounced(&item), 1);
    const bool found = reader.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!found)
        PutNumbers(8, 9); // the wake-up that ends the test
    EXPECT_TRUE(found);
    EXPECT_EQ(reader.get(), 7u);
}

TEST(SharedQueueUnattached, DoesNothingAndReportsZero)
{
    SharedQueue queue;
    SOrxMessage message = MakeMessage(1, 1);
    EXPECT_FALSE(queue.Lock());
    EXPECT_EQ(queue.Put(message), 0);
    EXPECT_EQ(queue.Take(message), 0);
    EXPECT_EQ(queue.Wait(message, -1), 0);
    EXPECT_EQ(queue.Count(), 0);
    queue.SetAppState(4);
    EXPECT_EQ(queue.GetAppState(), 0);
}

TEST(SharedQueueUnattached, StaysUnattachedWhenItsLockCannotBeOpened)
{
    QueueBlock block{};
    SharedQueue queue;
    // A folder that does not exist, or on Windows a namespace that does not.
#if defined(_WIN32)
    EXPECT_FALSE(queue.Attach(&block, "no\\such\\lock"));
#else
    EXPECT_FALSE(queue.Attach(&block, "no/such/lock"));
#endif
    EXPECT_EQ(queue.block, nullptr);
    EXPECT_EQ(queue.Put(MakeMessage(0, 0)), 0);
    EXPECT_EQ(block.count, 0);
}

// Polling an empty queue or retrying on a full one never waits for the lock.
TEST_F(SharedQueueTest, EmptyTakesAndCountsAndFullPutsAnswerWithoutTheLock)
{
    for (const bool full : {false, true}) {
        if (full)
            PutNumbers(0, 500);
        std::promise<void> held, release;
        std::thread holder([&] {
            ASSERT_TRUE(queue.Lock());
            held.set_value();
            release.get_future().wait();
            queue.Unlock();
        });
        held.get_future().wait();
        auto answers = std::async(std::launch::async, [&] {
            SOrxMessage message;
            return full ? queue.Put(MakeMessage(0, 500)) : queue.Take(message) + queue.Count();
        });
        const bool answered = answers.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        release.set_value();
        holder.join();
        EXPECT_TRUE(answered) << (full ? "full" : "empty");
        EXPECT_EQ(answers.get(), 0);
    }
}

#if !defined(_WIN32)
// A Windows semaphore stays taken when its holder dies, so only the robust
// locks of POSIX have a next holder.

// A holder that dies inside an update hands the lock on; the next holder
// finishes the update the holder had journalled, or finds the old state.
TEST_F(SharedQueueTest, NextHolderFinishesTheUpdateOfAHolderThatDied)
{
    PutNumbers(0, 3);
    std::thread([this] {
        ASSERT_TRUE(queue.Lock());
        QueueJournal& journal = queue.semaphore.Journal();
        journal.count = 2;
        journal.first = 1;
        journal.pending = 1;
        block.count = 2; // dies before storing first
    }).join();
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(block.first, 1);
    ExpectTake(1);

    std::thread([this] { ASSERT_TRUE(queue.Lock()); }).join(); // dies before journalling
    EXPECT_EQ(queue.Put(MakeMessage(0, 9)), 1);
    ExpectTake(2);
    ExpectTake(9);
}

// A writer that died holding the lock in the middle of a put never woke the
// readers asleep on the queue: whoever takes the lock next finishes the put
// and wakes every one of them.
TEST_F(SharedQueueTest, NextHolderAfterAHolderThatDiedWakesEverySleeper)
{
    constexpr int kSleepers = 3;
    std::atomic<int> counted{0};
    std::vector<std::future<void>> sleepers;
    for (int i = 0; i < kSleepers; ++i)
        sleepers.push_back(std::async(std::launch::async, [this, &counted] {
            const uint32_t ticket = queue.semaphore.BeginWait();
            ++counted;
            queue.semaphore.Sleep(ticket, -1);
            queue.semaphore.EndWait();
        }));
    while (counted.load() < kSleepers)
        std::this_thread::yield();
    block.slots[0] = MakeMessage(0, 42);
    DieAfterJournalling(1, 0);
    EXPECT_EQ(queue.Count(), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int woken = 0;
    for (std::future<void>& sleeper : sleepers)
        woken += sleeper.wait_until(deadline) == std::future_status::ready ? 1 : 0;
    if (woken < kSleepers)
        queue.semaphore.Announce(); // the wake-up that ends the test
    EXPECT_EQ(woken, kSleepers);
    ExpectTake(42);
}

// A holder that died after journalling an update the block does not show yet:
// the queue looks empty (or full), but the next caller takes the lock and
// finishes the update instead of answering from the count.
TEST_F(SharedQueueTest, UpdateJournalledByAHolderThatDiedIsNotHiddenByTheCount)
{
    block.slots[0] = MakeMessage(0, 42);
    DieAfterJournalling(1, 0);
    ExpectTake(42);

    PutNumbers(0, 500);
    DieAfterJournalling(499, 1);
    EXPECT_EQ(queue.Put(MakeMessage(0, 500)), 1);
    ExpectTake(1);
}

#endif

} // namespace
} // namespace orvex
