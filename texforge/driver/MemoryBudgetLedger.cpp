#include "driver/MemoryBudgetLedger.h"

bool MemoryBudgetLedger::MayStart(uint64_t memory) const
{
    return waiting.empty() && (running == 0 || running + memory <= budget);
}

void MemoryBudgetLedger::Start(MemoryShare& share, uint64_t memory)
{
    share = MemoryShare();
    share.memory = memory;
    share.order = nextOrder++;
    running += memory;
}

void MemoryBudgetLedger::Finish(MemoryShare& share)
{
    running -= share.memory;
    share.memory = 0;
}

bool MemoryBudgetLedger::Resize(MemoryShare& share, uint64_t memory)
{
    const bool first = !share.sized;
    share.sized = true;
    if (memory <= share.memory) {
        // Only the first size told replaces the foreseen one: a reader may
        // already hold the memory of a size it told before.
        if (first) {
            running -= share.memory - memory;
            share.memory = memory;
        }
        return true;
    }
    // The one step that allocates comes first: should it run out of memory,
    // the account is as it was.
    waiting.insert(share.order);
    share.wanted = memory;
    heldByWaiting += share.memory;
    if (!MayGrow(share))
        return false;
    Grow(share);
    return true;
}

bool MemoryBudgetLedger::MayGrow(const MemoryShare& share) const
{
    if (waiting.empty() || *waiting.begin() != share.order)
        return false;
    const uint64_t heldForPictures = running - heldByWaiting;
    return heldForPictures == 0 || heldForPictures + share.wanted <= budget;
}

void MemoryBudgetLedger::Grow(MemoryShare& share)
{
    waiting.erase(share.order);
    heldByWaiting -= share.memory;
    running += share.wanted - share.memory;
    share.memory = share.wanted;
    share.wanted = 0;
}
