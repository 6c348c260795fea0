#pragma once

#include "driver/ConversionRunner.h"
#include "driver/MemoryBudgetLedger.h"
#include "driver/StartQueue.h"
#include "formats/stream/OutputFile.h"
#include "platform/Output.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Runs conversions on worker threads while the driver plans the next ones on
// its own thread (scan, naming, size table, sequences, time tests). What the
// planner prints and what each conversion prints is held and printed in plan
// order, so a run prints the same bytes at any thread count.
//
// The frames of an animation are converted ahead of their turn into files that
// stay temporary: once every frame before one has succeeded, its file is moved
// into place and its lines printed; after a failed frame the rest of the
// animation is dropped, files and lines, as if the walk had stopped there.
//
// Of the conversions queued within a window of the plan, the one expected to
// take the most memory starts first (driver/StartQueue.h), so that the batch
// ends together rather than on one large texture; and only while its expected
// memory fits the budget beside those running (driver/MemoryBudget.h); one
// larger than the budget runs alone. Once a conversion's reader has read the
// picture's true size, its share of the budget follows it: a picture larger
// than foreseen waits until the difference fits (driver/MemoryBudgetLedger.h).
class ConversionPool final : public ConversionRunner {
public:
    // Runs up to threadCount workers (at least one), started as conversions
    // are queued, and holds the calling thread's output, which makes it the
    // planner.
    ConversionPool(int threadCount, const ConversionSettings& settings);
    ConversionPool(const ConversionPool&) = delete;
    ConversionPool& operator=(const ConversionPool&) = delete;
    ~ConversionPool() { Finish(); }

    // Queues the conversion for a worker; always true, since it has not run yet.
    bool Run(const Step& step) override;
    // The pool starts conversions only while their estimates fit the budget.
    bool WeighsMemory() const override { return true; }

    void BeginSequence() override;
    void EndSequence() override;

    // Waits for every queued conversion, prints what is still held and stops
    // the workers. True when every queued conversion succeeded.
    bool Finish() override;

private:
    struct Sequence {
        bool stopped = false; // a frame failed: what follows it is dropped
    };
    struct Entry {
        HeldOutput output;
        bool done = false; // a planner entry is done once the planner has moved on
        bool conversion = false;
        Step step; // the conversion's, with its expected peak foreseen from its header
        int32_t result = 0;
        MemoryShare share; // what it holds of the budget while it runs
        std::shared_ptr<Sequence> sequence;
        HeldCommits commits;
    };

    class Admission;

    void Work();
    // Starts one more worker while there are fewer than conversions queued
    // and than asked for. Called by the planner, which alone changes workers.
    void StartWorkerForQueued();
    void Convert(Entry& entry);
    // Makes memory the share of entry, which is running: waits while that is
    // more than the budget has room for.
    void Resize(Entry& entry, uint64_t memory);
    // Makes entry, placed last, the one the planner prints into.
    void OpenPlannerEntry(std::unique_ptr<Entry> entry);
    // Prints, in order, every entry at the front that is done. Needs the lock.
    void ReleaseReady();
    void Release(Entry& entry);

    const ConversionSettings settings; // what every conversion's writer is told
    std::mutex mutex;
    std::condition_variable workQueued;
    std::condition_variable entryDone;
    std::condition_variable budgetChanged;      // for conversions waiting to grow
    std::deque<std::unique_ptr<Entry>> entries; // plan order; the front prints next
    StartQueue<Entry> waiting;                  // conversions no worker has taken
    Entry* plannerEntry = nullptr;
    std::shared_ptr<Sequence> sequence; // the animation being planned
    std::vector<std::thread> workers;
    size_t mostWorkers; // the workers asked for, or as many as could be started
    HeldOutput* plannerOutputBefore = nullptr;
    // A conversion starts only when it lies less than kStartWindow conversions
    // after the first one not yet printed: each started ahead of its turn may
    // hold a finished file, and a slow conversion at the front cannot leave
    // more than that many waiting behind it.
    uint64_t queued = 0;   // conversions queued so far: the next one's number
    uint64_t released = 0; // conversions printed so far: the first unprinted one's number
    bool finishing = false;
    bool finished = false;
    bool anyFailed = false;
    MemoryBudgetLedger budget;
};

// The number of conversion threads: TEXFORGE_THREADS when it holds a number
// from 1 to 256, else one per processor the process may run on (a warning
// says when the variable is set but unusable).
int ConversionThreadCount();
