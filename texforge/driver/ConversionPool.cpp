#include "driver/ConversionPool.h"

#include "driver/ConvertOne.h"
#include "driver/FailureReport.h"
#include "driver/MemoryBudget.h"
#include "driver/Progress.h"
#include "picture/PictureAdmission.h"
#include "base/Failure.h"
#include "base/SpareProcessors.h"
#include "platform/Platform.h"

#include <cstdlib>
#include <new>
#include <system_error>

namespace {

constexpr int kMaxThreads = 256;

// How far past the first unprinted conversion another may start. Each one
// started ahead of its turn may hold a finished file: closed, so it takes no
// descriptor, but a slot of the list that an interrupt removes and its lines
// in memory. This many lets the largest of a folder of that many textures
// start first, and is more than twice the most threads.
constexpr uint64_t kStartWindow = 1024;

} // namespace

// Hands the true size of the picture a conversion reads to the pool.
class ConversionPool::Admission final : public PictureAdmission {
public:
    Admission(ConversionPool& pool, Entry& entry) : pool(pool), entry(entry) {}
    void Admit(int64_t width, int64_t height) override { pool.Resize(entry, ConversionMemoryFor(width, height)); }

private:
    ConversionPool& pool;
    Entry& entry;
};

ConversionPool::ConversionPool(int threadCount, const ConversionSettings& settings)
    : settings(settings), mostWorkers(threadCount > 1 ? static_cast<size_t>(threadCount) : 1),
      budget(ConversionMemoryBudget())
{
    // Large planes go back to the system when a conversion frees them, and
    // there is one pool of allocator memory per core, not per thread: what a
    // thread keeps once its conversion is done is not counted by the budget.
    BoundAllocatorMemory(UsableProcessorCount());
    plannerOutputBefore = HoldOutput(nullptr);
    OpenPlannerEntry(std::make_unique<Entry>());
}

void ConversionPool::StartWorkerForQueued()
{
    // No more workers than conversions queued so far: a run of one texture
    // starts one thread, not one per processor (each costs its start, its
    // stack and its allocator pool).
    if (workers.size() >= mostWorkers || workers.size() >= queued)
        return;
    // Fewer workers than asked for only means less speed; with none at all,
    // Finish converts what is queued on this thread.
    try {
        workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        mostWorkers = workers.size();
    }
}

void ConversionPool::OpenPlannerEntry(std::unique_ptr<Entry> entry)
{
    entry->sequence = sequence;
    entries.push_back(std::move(entry));
    plannerEntry = entries.back().get();
    HoldOutput(&plannerEntry->output);
}

bool ConversionPool::Run(const Step& step)
{
    // Everything is allocated before the shared state changes, so that running
    // out of memory here leaves the plan as it was.
    auto entry = std::make_unique<Entry>();
    entry->conversion = true;
    entry->step = step;
    entry->sequence = sequence;
    auto next = std::make_unique<Entry>();
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(std::move(entry));
        try {
            waiting.Push(entries.back().get(), queued, step.memory);
        } catch (const std::bad_alloc&) {
            entries.pop_back();
            throw;
        }
        ++queued;
        Entry* const previous = plannerEntry;
        OpenPlannerEntry(std::move(next));
        previous->done = true;
        workQueued.notify_one();
        ReleaseReady();
    }
    StartWorkerForQueued();
    return true;
}

void ConversionPool::BeginSequence()
{
    sequence = std::make_shared<Sequence>();
}

void ConversionPool::EndSequence()
{
    // What the planner prints after the animation belongs to no frame.
    sequence.reset();
    auto next = std::make_unique<Entry>();
    std::lock_guard<std::mutex> lock(mutex);
    Entry* const previous = plannerEntry;
    OpenPlannerEntry(std::move(next));
    previous->done = true;
    ReleaseReady();
}

void ConversionPool::Work()
{
    for (;;) {
        Entry* entry;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The largest conversion within the window starts when it fits the
            // memory budget; none overtakes it. The first unprinted one is
            // always within the window, so the front of the plan never waits
            // for the window.
            entry = nullptr;
            workQueued.wait(lock, [this, &entry] {
                if (waiting.Empty())
                    return finishing;
                entry = waiting.Next(released + kStartWindow);
                return entry && budget.MayStart(entry->step.memory);
            });
            if (waiting.Empty())
                return;
            waiting.Take(entry);
            budget.Start(entry->share, entry->step.memory);
        }
        Convert(*entry);
        {
            std::lock_guard<std::mutex> lock(mutex);
            budget.Finish(entry->share);
            entry->done = true;
            ReleaseReady();
        }
        // The memory it gave back may let a waiting conversion start or grow.
        workQueued.notify_all();
        budgetChanged.notify_all();
        entryDone.notify_all();
    }
}

void ConversionPool::Resize(Entry& entry, uint64_t memory)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!budget.Resize(entry.share, memory)) {
            // One more waiting holds nothing for its picture: one that waits
            // before it may go on now.
            budgetChanged.notify_all();
            budgetChanged.wait(lock, [this, &entry] { return budget.MayGrow(entry.share); });
            budget.Grow(entry.share);
        }
    }
    // A share given back, or one wait fewer: others may start or grow now.
    workQueued.notify_all();
    budgetChanged.notify_all();
}

void ConversionPool::Convert(Entry& entry)
{
    // A conversion keeps a processor busy: what the others leave spare, a
    // large level's packing may use.
    const HeldProcessor processor(settings.spareProcessors);
    // The reader tells the picture's true size before it takes memory for it.
    Admission admission(*this, entry);
    // The file stays temporary until its turn: then its lines are printed and
    // it is moved into place, so an interrupted run has never written a
    // texture that its output does not list, and a frame after a failed one
    // never replaces its destination.
    ConversionSinks sinks;
    sinks.output = &entry.output;
    sinks.commits = &entry.commits;
    sinks.admission = &admission;
    entry.result = ConvertOneFile(entry.step.destination, entry.step.source, entry.step.limit, settings, sinks);
}

void ConversionPool::ReleaseReady()
{
    const uint64_t releasedBefore = released;
    while (!entries.empty() && entries.front()->done) {
        Release(*entries.front());
        if (entries.front()->conversion)
            ++released;
        entries.pop_front();
    }
    // The window has moved on.
    if (released > releasedBefore)
        workQueued.notify_all();
}

void ConversionPool::Release(Entry& entry)
{
    if (entry.sequence && entry.sequence->stopped) {
        if (entry.conversion)
            TallyDropped();
        entry.output.Discard();
        entry.commits.DiscardAll();
        return;
    }
    // The lines go out through this thread, whatever it holds for itself, and
    // reach the output descriptor before the file they name is moved into
    // place.
    ReleaseHeldOutput(entry.output);
    if (!entry.commits.Empty()) {
        // This thread may be the planner, in the middle of a step with a
        // reason of its own: the commit's reason is captured apart from it.
        const FailureCapture commit;
        if (!entry.commits.CommitAll()) {
            // The file could not be moved into place: the conversion has
            // failed after all, as its save would have on its own turn.
            {
                const OutputHold held(&entry.output);
                ReportFailedConversion(entry.step.destination, entry.step.source, commit.At(entry.step.destination));
            }
            ReleaseHeldOutput(entry.output);
            entry.result = -1;
        }
    }
    if (entry.conversion)
        TallyResult(entry.result);
    if (entry.result < 0) {
        anyFailed = true;
        if (entry.sequence)
            entry.sequence->stopped = true;
    }
}

bool ConversionPool::Finish()
{
    if (finished)
        return !anyFailed;
    finished = true;
    {
        std::unique_lock<std::mutex> lock(mutex);
        plannerEntry->done = true;
        finishing = true;
        workQueued.notify_all();
        if (workers.empty()) {
            // No worker could be started: convert here, in order.
            while (!waiting.Empty()) {
                Entry* entry = waiting.First();
                waiting.TakeFirst();
                budget.Start(entry->share, entry->step.memory);
                lock.unlock();
                Convert(*entry);
                lock.lock();
                budget.Finish(entry->share);
                entry->done = true;
            }
        }
        ReleaseReady();
        entryDone.wait(lock, [this] { return entries.empty(); });
    }
    for (std::thread& worker : workers)
        worker.join();
    HoldOutput(plannerOutputBefore);
    return !anyFailed;
}

int ConversionThreadCount()
{
    const int usable = UsableProcessorCount();
    const int fallback = usable < kMaxThreads ? usable : kMaxThreads;
    const char* text = std::getenv("TEXFORGE_THREADS");
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (*end != '\0' || count < 1 || count > kMaxThreads) {
        PrintError("texforge: warning: TEXFORGE_THREADS=%s is not a number from 1 to %d; using %d threads\n", text,
                   kMaxThreads, fallback);
        return fallback;
    }
    return static_cast<int>(count);
}
