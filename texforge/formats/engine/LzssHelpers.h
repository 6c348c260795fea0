#pragma once

#include "formats/engine/LzssInput.h"
#include "formats/engine/LzssMatchTree.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class SpareProcessors;

namespace lzss {

// A count that one thread raises and one other waits to see pass a value.
// A wait spins a little first, as the count is usually about to move, then
// sleeps; the count wakes it only once it has passed that value.
class Progress {
public:
    explicit Progress(size_t start = 0) : value(start) {}

    void Publish(size_t count);
    // Waits until the count is above have; returns it.
    size_t WaitBeyond(size_t have);

private:
    static constexpr size_t kNoSleeper = static_cast<size_t>(-1);

    std::atomic<size_t> value;
    std::atomic<size_t> wakeAbove{kNoSleeper}; // what a sleeping waiter waits to pass
    std::mutex mutex;
    std::condition_variable moved;
};

// A match as a helper found it.
struct FoundMatch {
    int length;
    int position;
};

// Threads that search some of the trees beside an encoder, on processors the
// run has spare. The trees, one per first byte, share no node, and what each
// position does to them (it enters its own tree and, 4078 positions later,
// leaves it) does not depend on how the positions are coded. So each tree can
// be kept on one thread: each helper keeps a copy of the encoder's window and
// trees, from the position where they were handed out on, and of its share of
// the trees enters every position, with its match, into a ring of its own.
// The encoder keeps the rest, coding as before and taking the matches of the
// positions in the helpers' trees from their rings. Its share is the trees with
// the most positions, since it alone knows which positions are skipped, whose
// walks are cheaper; the helpers search every position of theirs.
class SearchHelpers {
public:
    // Measured with bench_lzss on the levels of the benchmark picture and of
    // the mosaic of real textures (scripts/bench.sh): each helper more still
    // gained up to five, while the encoder's own share shrank.
    static constexpr int kMostHelpers = 5;

    SearchHelpers();
    // Stops and waits for the helpers, and gives back their processors.
    ~SearchHelpers();
    SearchHelpers(const SearchHelpers&) = delete;
    SearchHelpers& operator=(const SearchHelpers&) = delete;

    // Takes up to a few spare processors and starts a helper on each, from
    // tree as it stands once position at is entered, with next bytes read
    // from in. False, with nothing started and nothing taken, when none is
    // spare, or the bytes known so far leave nothing to share out or have one
    // tree holding most of them.
    bool Start(SpareProcessors& spare, const MatchTree& tree, size_t at, size_t next, const Input& in);

    // Whether a position with this first byte is in one of the encoder's own
    // trees.
    bool Own(unsigned first) const { return owner[first] == 0; }
    // The match of position at, whose first byte is first, in a helper's
    // tree: waits until that helper has entered it.
    FoundMatch MatchAt(size_t at, unsigned first);
    // The encoder has coded every position before at: their matches' places
    // in the rings may be used again.
    void Coded(size_t at);

private:
    struct Helper;
    void Search(Helper& helper);

    uint8_t owner[256] = {}; // for each first byte: 0, the encoder's, or the helper's number
    std::unique_ptr<Helper> helpers[kMostHelpers];
    int helperCount = 0; // the helpers started, first in helpers
    std::atomic<bool> stopping{false};
    SpareProcessors* spare = nullptr;
};

} // namespace lzss
