#pragma once

#include <cstdint>
#include <set>

// What one running conversion holds of the memory budget.
struct MemoryShare {
    uint64_t memory = 0; // the peak it is expected to take
    uint64_t wanted = 0; // while it waits for a larger share: that share
    uint64_t order = 0;  // its place among the starts
    bool sized = false;  // its reader has told the picture's true size
};

// The budget's account of the conversions running. It takes no lock: the
// pool keeps it under its own.
//
// A conversion starts while its expected peak fits beside those running, or
// alone when none runs. Once its reader has found the picture's true size, its
// share becomes what that size takes: the first size told may lower it (the
// header looked at before the start may have been misleading, or silent), and
// a larger one waits until the difference fits the budget. No conversion
// starts while one of those running waits to grow: they started first.
//
// A conversion waiting to grow has read a header but taken no memory for its
// picture yet, so only what the others hold for theirs stands in its way; and
// those waiting are let through in the order they started. So two that each
// wait for the other cannot stall the run: the first goes on as soon as the
// conversions that are not waiting leave room for it, or alone.
class MemoryBudgetLedger {
public:
    explicit MemoryBudgetLedger(uint64_t budget) : budget(budget) {}

    // True when a conversion expected to take memory may start now.
    bool MayStart(uint64_t memory) const;
    void Start(MemoryShare& share, uint64_t memory);
    void Finish(MemoryShare& share);

    // Makes memory, what the picture's true size takes, the share's size.
    // True when that is done; false when the share must wait for it: until
    // MayGrow, then Grow. Running out of memory here throws std::bad_alloc and
    // leaves the account as it was.
    bool Resize(MemoryShare& share, uint64_t memory);
    bool MayGrow(const MemoryShare& share) const;
    void Grow(MemoryShare& share);

    // The shares of the conversions running, together.
    uint64_t Running() const { return running; }

private:
    uint64_t budget;
    uint64_t running = 0;
    uint64_t heldByWaiting = 0;  // the part of running held by those waiting to grow
    std::set<uint64_t> waiting;  // the order of each waiting to grow
    uint64_t nextOrder = 0;
};
