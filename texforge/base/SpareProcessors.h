#pragma once

#include <atomic>

// The processors of a run that none of its threads keeps busy. Each conversion
// a worker runs holds one (HeldProcessor); an encoder that packs a large level
// takes what is spare for threads that search beside it, and gives it back
// once the level is packed. So the last large textures of a batch finish on
// the processors the others have left, and a batch that keeps every worker
// busy starts no more threads than before.
class SpareProcessors {
public:
    explicit SpareProcessors(int count) : spare(count) {}
    SpareProcessors(const SpareProcessors&) = delete;
    SpareProcessors& operator=(const SpareProcessors&) = delete;

    // Takes up to most of the spare processors: how many it took, perhaps none.
    int Take(int most)
    {
        int available = spare.load(std::memory_order_relaxed);
        int taken;
        do {
            if (available <= 0)
                return 0;
            taken = available < most ? available : most;
        } while (!spare.compare_exchange_weak(available, available - taken, std::memory_order_relaxed));
        return taken;
    }
    // Gives back count processors taken or held.
    void Give(int count) { spare.fetch_add(count, std::memory_order_relaxed); }
    // Holds one for a thread that runs whether any is spare or not: the count
    // may fall below zero.
    void Hold() { spare.fetch_sub(1, std::memory_order_relaxed); }

private:
    std::atomic<int> spare;
};

// One processor of a run's spare ones held for as long as this lives; nothing
// without a count of them (a run on one thread).
class HeldProcessor {
public:
    explicit HeldProcessor(SpareProcessors* processors) : processors(processors)
    {
        if (processors)
            processors->Hold();
    }
    ~HeldProcessor()
    {
        if (processors)
            processors->Give(1);
    }
    HeldProcessor(const HeldProcessor&) = delete;
    HeldProcessor& operator=(const HeldProcessor&) = delete;

private:
    SpareProcessors* const processors;
};
