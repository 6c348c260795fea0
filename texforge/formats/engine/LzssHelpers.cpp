#include "formats/engine/LzssHelpers.h"

#include "base/SpareProcessors.h"

#include <algorithm>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Measured with bench_lzss on the 15-core machine, level 0 of each set
// alone, with five helpers against the encoder alone: the mosaic's PAC
// indices 35 -> 67 MB/s and its PAA words 39 -> 61 MB/s, the picture's PAA
// words 31 -> 64 MB/s, and its PAC indices, of which one colour covers half,
// 25 -> 29 MB/s.

namespace lzss {

namespace {

// Positions whose matches can wait in a helper's ring: 256 KB, about 7 ms of
// coding. A helper that is this far ahead waits until half of it is free.
// Each helper has its own: it enters every position of its trees, those
// that the encoder skips too, and one that is behind the others must not
// overwrite theirs.
constexpr size_t kRingPositions = size_t{1} << 16;
constexpr size_t kRingMask = kRingPositions - 1;
// A helper tells how far it is every so many positions.
constexpr size_t kPublishEvery = 1024;
// The trees are shared out by the first bytes of the positions still to be
// entered, as far as they are known: of so many runs of them, evenly spaced
// (the next rows alone can be far from the rest of a picture), each long
// enough to hold both bytes of every word of a PAA level.
constexpr size_t kSampleRuns = 64;
constexpr size_t kSampleRunBytes = 512;
// Where one tree holds this much of them, the encoder keeps that tree and
// helpers cannot make the level faster: the plasma picture's level 0, whose
// one colour covers half of it, packed 5 % slower with them.
constexpr double kMostInOneTree = 0.45;
// What the encoder takes of the trees against a helper. It knows which
// positions are skipped, whose walks are cheaper than a search for a match,
// but it also codes every item and reads the helpers' matches; measured
// between 0.3 and 1.5, shares below 1 did best.
constexpr double kEncoderShare = 0.4;
// A wait spins this often (tens of microseconds) before it sleeps.
constexpr int kSpins = 2000;
constexpr size_t kAll = std::numeric_limits<size_t>::max();

void Pause()
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

int RingPosition(size_t at)
{
    return static_cast<int>((kStartPosition + at) & kPositionMask);
}

} // namespace

void Progress::Publish(size_t count)
{
    value.store(count, std::memory_order_seq_cst);
    if (count > wakeAbove.load(std::memory_order_seq_cst)) {
        std::lock_guard<std::mutex> lock(mutex);
        moved.notify_one();
    }
}

size_t Progress::WaitBeyond(size_t have)
{
    for (int i = 0; i < kSpins; ++i) {
        const size_t seen = value.load(std::memory_order_acquire);
        if (seen > have)
            return seen;
        Pause();
    }
    // Publish reads wakeAbove after it stores the count, and the wait reads
    // the count after it stores wakeAbove: either Publish sees the sleeper
    // and wakes it, or the wait sees the count.
    std::unique_lock<std::mutex> lock(mutex);
    wakeAbove.store(have, std::memory_order_seq_cst);
    moved.wait(lock, [&] { return value.load(std::memory_order_seq_cst) > have; });
    wakeAbove.store(kNoSleeper, std::memory_order_relaxed);
    return value.load(std::memory_order_acquire);
}

struct SearchHelpers::Helper {
    Helper(const MatchTree& tree, const Input& in, size_t at, size_t next)
        : tree(tree), in(in.Source(), in.Size()), at(at), next(next), progress(at + 1), coded(at)
    {
        this->tree.KeepOnlySomeTrees();
    }

    MatchTree tree;
    Input in;
    const size_t at; // the position the trees were handed out at
    const size_t next;
    bool mine[256] = {};
    Progress progress; // positions before it are entered
    size_t seen = 0;   // the encoder's last look at progress
    Progress coded;    // positions before it are coded
    std::unique_ptr<uint32_t[]> found{new (std::nothrow) uint32_t[kRingPositions]}; // matches by position, a ring
    std::thread thread;
};

bool SearchHelpers::Start(SpareProcessors& processors, const MatchTree& tree, size_t at, size_t next, const Input& in)
{
    const int taken = processors.Take(kMostHelpers);
    if (taken == 0)
        return false;
    size_t count[256] = {};
    size_t samples = 0;
    const size_t ahead = in.Final() - at;
    const size_t runs = ahead > kSampleRuns * kSampleRunBytes ? kSampleRuns : 1;
    for (size_t run = 0; run < runs; ++run) {
        const size_t start = at + ahead / runs * run;
        const size_t end = runs == 1 ? in.Final() : start + kSampleRunBytes;
        for (size_t i = start; i < end; ++i)
            ++count[in.Data()[i]];
        samples += end - start;
    }
    if (*std::max_element(count, count + 256) > kMostInOneTree * static_cast<double>(samples)) {
        processors.Give(taken);
        return false;
    }
    // The trees with the most positions first, each to the share that is then
    // the lightest for what it can take.
    int byCount[256];
    for (int v = 0; v < 256; ++v)
        byCount[v] = v;
    std::stable_sort(byCount, byCount + 256, [&](int a, int b) { return count[a] > count[b]; });
    double load[kMostHelpers + 1] = {};
    for (const int v : byCount) {
        if (count[v] == 0)
            break;
        int lightest = 0;
        for (int share = 1; share <= taken; ++share) {
            if (load[share] + count[v] < (load[lightest] + count[v]) / (lightest == 0 ? kEncoderShare : 1.0))
                lightest = share;
        }
        load[lightest] += count[v];
        owner[v] = static_cast<uint8_t>(lightest);
    }

    uint8_t helperOf[kMostHelpers + 1] = {}; // by share: its helper's number, or 0 for the encoder
    for (int share = 1; share <= taken; ++share) {
        if (load[share] == 0)
            continue;
        std::unique_ptr<Helper> helper(new (std::nothrow) Helper(tree, in, at, next));
        if (!helper || !helper->found)
            break;
        for (int v = 0; v < 256; ++v)
            helper->mine[v] = owner[v] == share;
        Helper* const running = helper.get();
        // A share whose helper cannot be started is the encoder's after all.
        try {
            helper->thread = std::thread([this, running] { Search(*running); });
        } catch (const std::system_error&) {
            break;
        }
        helpers[helperCount++] = std::move(helper);
        helperOf[share] = static_cast<uint8_t>(helperCount);
    }
    for (uint8_t& share : owner)
        share = helperOf[share];
    processors.Give(taken - helperCount);
    spare = &processors;
    return helperCount > 0;
}

SearchHelpers::SearchHelpers() = default;

SearchHelpers::~SearchHelpers()
{
    stopping.store(true, std::memory_order_relaxed);
    Coded(kAll);
    for (int i = 0; i < helperCount; ++i)
        helpers[i]->thread.join();
    if (spare)
        spare->Give(helperCount);
}

void SearchHelpers::Coded(size_t at)
{
    for (int i = 0; i < helperCount; ++i)
        helpers[i]->coded.Publish(at);
}

FoundMatch SearchHelpers::MatchAt(size_t at, unsigned first)
{
    Helper& helper = *helpers[owner[first] - 1];
    if (at >= helper.seen) {
        // Told first, so that the helper is not waiting for room meanwhile.
        helper.coded.Publish(at);
        helper.seen = helper.progress.WaitBeyond(at);
    }
    const uint32_t match = helper.found[at & kRingMask];
    return {static_cast<int>(match >> 16), static_cast<int>(match & 0xFFFF)};
}

// Each position as the encoder's loop takes it, for the helper's trees only:
// the oldest position leaves its tree and the window, the next byte enters,
// and the position enters its tree with a search for its match.
void SearchHelpers::Search(Helper& helper)
{
    MatchTree& tree = helper.tree;
    Input& in = helper.in;
    size_t next = helper.next;
    size_t room = helper.at + kRingPositions; // the ring has room below this position
    for (size_t at = helper.at + 1;; ++at) {
        const int s = static_cast<int>((at - 1) & kPositionMask);
        if (helper.mine[tree.At(s)])
            tree.Delete(s);
        if (in.Has(next))
            tree.Store(s, in[next++]);
        else if (at >= next)
            break; // every position is entered
        const int r = RingPosition(at);
        if (helper.mine[tree.At(r)]) {
            if (at >= room) {
                // Told first, as the encoder may be waiting for this very
                // position's match.
                helper.progress.Publish(at);
                const size_t coded = helper.coded.WaitBeyond(at - kRingPositions / 2);
                room = coded < kAll - kRingPositions ? coded + kRingPositions : kAll;
            }
            tree.Insert(r);
            helper.found[at & kRingMask] =
                static_cast<uint32_t>(tree.matchLength) << 16 | static_cast<uint32_t>(tree.matchPosition);
        }
        if ((at & (kPublishEvery - 1)) == 0) {
            helper.progress.Publish(at + 1);
            if (stopping.load(std::memory_order_relaxed))
                break;
        }
    }
    helper.progress.Publish(kAll);
}

} // namespace lzss
