// The budget's account: which conversions may start, and when one whose
// picture turns out larger than foreseen may go on.

#include "driver/MemoryBudgetLedger.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kBudget = 100;

TEST(MemoryBudgetLedger, StartsWhileTheEstimatesFitOrAlone)
{
    MemoryBudgetLedger ledger(kBudget);
    EXPECT_TRUE(ledger.MayStart(250)); // larger than the budget, but alone
    MemoryShare huge, a, b;
    ledger.Start(huge, 250);
    EXPECT_FALSE(ledger.MayStart(1));
    ledger.Finish(huge);
    ledger.Start(a, 60);
    EXPECT_TRUE(ledger.MayStart(40));
    EXPECT_FALSE(ledger.MayStart(41));
    ledger.Start(b, 40);
    ledger.Finish(a);
    EXPECT_TRUE(ledger.MayStart(60));
    EXPECT_EQ(ledger.Running(), 40u);
}

// The size the reader tells first replaces the estimate, also when it is
// smaller (a header that said nothing was counted large); a smaller size told
// later keeps what the share has, since the reader may hold it already.
TEST(MemoryBudgetLedger, TheFirstTrueSizeGivesBackWhatWasNotNeeded)
{
    MemoryBudgetLedger ledger(kBudget);
    MemoryShare unknown;
    ledger.Start(unknown, 500);
    EXPECT_FALSE(ledger.MayStart(10));
    EXPECT_TRUE(ledger.Resize(unknown, 30));
    EXPECT_EQ(ledger.Running(), 30u);
    EXPECT_TRUE(ledger.MayStart(70));
    EXPECT_TRUE(ledger.Resize(unknown, 20));
    EXPECT_EQ(ledger.Running(), 30u);
}

// A picture larger than foreseen waits until the difference fits beside the
// others; one larger than the whole budget waits until it is alone.
TEST(MemoryBudgetLedger, ALargerPictureWaitsUntilTheDifferenceFitsOrItIsAlone)
{
    for (const uint64_t wanted : {70u, 300u}) {
        MemoryBudgetLedger ledger(kBudget);
        MemoryShare a, b;
        ledger.Start(a, 40);
        ledger.Start(b, 10);
        EXPECT_TRUE(ledger.Resize(b, 60)); // 40 + 60 fit
        EXPECT_EQ(ledger.Running(), 100u);
        EXPECT_FALSE(ledger.Resize(b, wanted));
        EXPECT_FALSE(ledger.MayGrow(b));
        // Those waiting came first in plan order: nothing starts past them,
        // not even a conversion that would fit.
        ledger.Finish(a);
        EXPECT_FALSE(ledger.MayStart(1));
        ASSERT_TRUE(ledger.MayGrow(b)) << wanted;
        ledger.Grow(b);
        EXPECT_EQ(ledger.Running(), wanted);
        EXPECT_EQ(ledger.MayStart(30), wanted == 70u);
        EXPECT_FALSE(ledger.MayStart(31));
    }
}

// Both readers found pictures larger than foreseen, and neither fits beside
// the other's estimate. Neither has taken memory for its picture, so the one
// that started first goes on; the other waits until it is done.
TEST(MemoryBudgetLedger, TwoWaitingForEachOtherDoNotStall)
{
    MemoryBudgetLedger ledger(kBudget);
    MemoryShare first, second;
    ledger.Start(first, 40);
    ledger.Start(second, 40);
    EXPECT_FALSE(ledger.Resize(second, 80));
    EXPECT_FALSE(ledger.MayGrow(second));
    // The first finds that only those waiting hold anything.
    EXPECT_TRUE(ledger.Resize(first, 80));
    EXPECT_FALSE(ledger.MayGrow(second));
    ledger.Finish(first);
    ASSERT_TRUE(ledger.MayGrow(second));
    ledger.Grow(second);
    EXPECT_EQ(ledger.Running(), 80u);
    ledger.Finish(second);
    EXPECT_EQ(ledger.Running(), 0u);
}

// Of two waiting, the one that started first goes first, whichever asked first.
TEST(MemoryBudgetLedger, ThoseWaitingGoOnInTheOrderTheyStarted)
{
    MemoryBudgetLedger ledger(kBudget);
    MemoryShare first, second, third;
    ledger.Start(first, 30);
    ledger.Start(second, 30);
    ledger.Start(third, 30);
    EXPECT_FALSE(ledger.Resize(third, 60));
    EXPECT_FALSE(ledger.Resize(first, 80));
    EXPECT_FALSE(ledger.MayGrow(first)); // the second holds 30 for its picture
    ledger.Finish(second);
    EXPECT_FALSE(ledger.MayGrow(third));
    ASSERT_TRUE(ledger.MayGrow(first));
    ledger.Grow(first);
    EXPECT_FALSE(ledger.MayGrow(third));
    ledger.Finish(first);
    EXPECT_TRUE(ledger.MayGrow(third));
}

} // namespace
