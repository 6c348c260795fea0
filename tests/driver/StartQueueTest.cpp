#include "driver/StartQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Conversions numbered 0 to 5 in plan order with their expected memory.
struct Fixture {
    int items[6] = {0, 1, 2, 3, 4, 5};
    StartQueue<int> queue;
    explicit Fixture(const std::vector<uint64_t>& memory)
    {
        for (size_t i = 0; i < memory.size(); ++i)
            queue.Push(&items[i], i, memory[i]);
    }
    // The order in which they start, window conversions from the first
    // unprinted one. With printing, each is done as soon as it starts and is
    // printed once those before it in plan order are; without, none is.
    std::vector<int> StartOrder(uint64_t window, bool printing)
    {
        std::vector<int> order;
        std::vector<bool> done(6);
        uint64_t printed = 0;
        while (!queue.Empty()) {
            int* next = queue.Next(printed + window);
            if (!next)
                break;
            queue.Take(next);
            order.push_back(*next);
            done[static_cast<size_t>(*next)] = true;
            while (printing && printed < done.size() && done[printed])
                ++printed;
        }
        return order;
    }
};

TEST(StartQueue, LargestFirstOfEqualOnesTheEarliest)
{
    Fixture conversions({10, 50, 20, 50, 5, 30});
    EXPECT_EQ(conversions.StartOrder(100, false), (std::vector<int>{1, 3, 5, 2, 0, 4}));

    // A larger conversion queued after the question is the next answer.
    Fixture growing({10, 20});
    EXPECT_EQ(*growing.queue.Next(100), 1);
    growing.queue.Push(&growing.items[2], 2, 30);
    EXPECT_EQ(*growing.queue.Next(100), 2);
}

// Only conversions within the window take part, and the first unprinted one
// always does: the largest ones ahead wait until the window reaches them.
TEST(StartQueue, OnlyWithinTheWindow)
{
    Fixture conversions({10, 50, 20, 50, 5, 30});
    EXPECT_EQ(conversions.StartOrder(2, true), (std::vector<int>{1, 0, 3, 2, 5, 4}));

    Fixture unprinted({10, 50, 20});
    EXPECT_EQ(unprinted.StartOrder(2, false), (std::vector<int>{1, 0}));
    EXPECT_EQ(unprinted.queue.Next(2), nullptr);
    EXPECT_EQ(*unprinted.queue.Next(3), 2);
}

} // namespace
