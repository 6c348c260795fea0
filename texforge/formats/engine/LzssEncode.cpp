#include "formats/engine/Lzss.h"

#include "formats/engine/LzssHelpers.h"
#include "formats/engine/LzssInput.h"
#include "formats/engine/LzssMatchTree.h"
#include "formats/stream/LittleEndian.h"
#include "base/Failure.h"
#include "base/ProducedBytes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

// The LZSS coder. Its match search, with what it relies on and why each of
// its tricks is there, is in LzssMatchTree.h.
//
// The input comes as produced bytes (base/ProducedBytes.h): only the end of
// the bytes known final is tested per byte, and reaching it costs a call off
// the hot path, so packing a level as its rows are mapped runs at the speed
// of packing it whole (bench_lzss, paired: within 1 %).

using namespace lzss;

namespace {

// Groups of one flag byte and up to eight items (literal bytes or 2-byte
// references), gathered in a block of memory and handed to the sink a block
// at a time.
class GroupWriter {
public:
    explicit GroupWriter(ByteSink& out) : out(out) { Start(); }

    void Literal(uint8_t c)
    {
        block[flagAt] |= mask;
        block[used++] = c;
        Next();
    }
    void Reference(int distance, int length)
    {
        block[used++] = static_cast<uint8_t>(distance & 0xFF);
        block[used++] = static_cast<uint8_t>(((distance >> 4) & 0xF0) | (length - (kThreshold + 1)));
        Next();
    }
    // Writes the open group when it holds an item, and what is still held.
    void Finish()
    {
        if (mask == 1)
            --used; // the open group is empty: drop its flag byte
        Flush();
    }
    int64_t Written() const { return written; }
    bool Failed() const { return out.Failed(); }

private:
    static constexpr int kBlockSize = 16 * 1024;
    static constexpr int kGroupBytes = 1 + 2 * 8;

    void Start()
    {
        if (used > kBlockSize - kGroupBytes)
            Flush();
        flagAt = used;
        block[used++] = 0;
        mask = 1;
    }
    void Next()
    {
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0)
            Start();
    }
    void Flush()
    {
        out.Write(block, static_cast<size_t>(used));
        written += used;
        used = 0;
    }

    ByteSink& out;
    uint8_t block[kBlockSize];
    int used = 0;
    int flagAt = 0;
    uint8_t mask = 1;
    int64_t written = 0;
};

// Where the coding stands: ring positions s (the oldest, which leaves the
// window next) and r (the next to be coded, at input position at), the bytes
// in the look-ahead, the next input byte to read, and r's match.
struct Coder {
    Coder(MatchTree& tree, GroupWriter& groups, Input& in) : tree(tree), groups(groups), in(in) {}

    MatchTree& tree;
    GroupWriter& groups;
    Input& in;
    int s = 0;
    int r = kStartPosition;
    int len = 0;
    size_t next = 0;
    size_t at = 0;
    FoundMatch match{0, 0};
    size_t nextLook = 0; // where the trees' keeper looks in next (Look)
};

// A level this large still to code is worth helpers.
constexpr size_t kLeastHelpedBytes = 256 * 1024;
// While the encoder keeps every tree, it looks whether processors have come
// spare, so that a level that started with none can still use them: after
// this many positions, and twice as many after each look that found no use
// for helpers, up to kLongestLook.
constexpr size_t kSpareLookEvery = 64 * 1024;
constexpr size_t kLongestLook = 256 * 1024;
// With helpers, it tells them this often which positions are coded.
constexpr size_t kCodedEvery = 1024;

// Enters position r into its tree, which this thread keeps, with its match.
FoundMatch EnterWithMatch(MatchTree& tree, int r)
{
    tree.Insert(r);
    return {tree.matchLength, tree.matchPosition};
}

// The encoder keeping every tree: the plain encoder, which hands some trees
// to helpers once processors are spare.
class AllTrees {
public:
    AllTrees(SpareProcessors* spare, SearchHelpers& helpers) : spare(spare), helpers(helpers) {}

    static bool Own(unsigned) { return true; }
    static FoundMatch Find(MatchTree& tree, int r, size_t) { return EnterWithMatch(tree, r); }
    // True once helpers have taken some trees: the coding goes on with
    // SharedTrees.
    bool Look(Coder& coder)
    {
        if (!spare || coder.in.Size() - coder.at < kLeastHelpedBytes) {
            coder.nextLook = static_cast<size_t>(-1);
            return false;
        }
        if (!helpers.Start(*spare, coder.tree, coder.at, coder.next, coder.in)) {
            lookEvery = std::min(2 * lookEvery, kLongestLook);
            coder.nextLook = coder.at + lookEvery;
            return false;
        }
        coder.tree.KeepOnlySomeTrees();
        coder.nextLook = coder.at;
        return true;
    }

private:
    SpareProcessors* const spare;
    SearchHelpers& helpers;
    size_t lookEvery = kSpareLookEvery;
};

// The encoder keeping its share of the trees, with the matches of the
// others' positions coming from the helpers.
class SharedTrees {
public:
    explicit SharedTrees(SearchHelpers& helpers) : helpers(helpers) {}

    bool Own(unsigned first) const { return helpers.Own(first); }
    FoundMatch Find(MatchTree& tree, int r, size_t at)
    {
        const unsigned first = tree.At(r);
        return helpers.Own(first) ? EnterWithMatch(tree, r) : helpers.MatchAt(at, first);
    }
    bool Look(Coder& coder)
    {
        helpers.Coded(coder.at);
        coder.nextLook = coder.at + kCodedEvery;
        return false;
    }

private:
    SearchHelpers& helpers;
};

constexpr int kHandedOver = 1;

// Codes items until the input is packed (0), out has failed (-1) or the
// trees' keeper hands over (kHandedOver, at the start of an item). The state
// is kept in locals while it runs: the window's byte stores could alias the
// Coder's fields, which would keep them in memory.
template <typename Trees> int CodeItems(Coder& coder, Trees& trees)
{
    MatchTree& tree = coder.tree;
    GroupWriter& groups = coder.groups;
    Input& in = coder.in;
    int s = coder.s;
    int r = coder.r;
    int len = coder.len;
    size_t next = coder.next;
    size_t at = coder.at;
    FoundMatch match = coder.match;
    size_t nextLook = coder.nextLook;
    const auto save = [&] {
        coder.s = s;
        coder.r = r;
        coder.len = len;
        coder.next = next;
        coder.at = at;
        coder.match = match;
    };
    while (len > 0) {
        if (at >= nextLook) {
            save();
            const bool handedOver = trees.Look(coder);
            nextLook = coder.nextLook;
            if (handedOver)
                return kHandedOver;
        }
        int coded = match.length < len ? match.length : len;
        if (coded <= kThreshold) {
            coded = 1;
            groups.Literal(tree.At(r));
        } else {
            groups.Reference((r - match.position) & kPositionMask, coded);
        }
        // Each position the item covers leaves the window at s and enters the
        // tree at r. The look-ahead holds at least as many bytes as the item
        // covers, so it can only run empty on the item's last position.
        const auto advance = [&] {
            if (trees.Own(tree.At(s)))
                tree.Delete(s);
            if (in.Has(next))
                tree.Store(s, in[next++]);
            else
                --len; // the input has ended: drain the look-ahead
            s = (s + 1) & kPositionMask;
            r = (r + 1) & kPositionMask;
            ++at;
        };
        int i = 1;
        for (; i + 1 < coded; i += 2) {
            advance();
            const bool first = trees.Own(tree.At(r));
            const bool second = trees.Own(tree.At((r + 1) & kPositionMask));
            if (first && second) {
                // The byte that enters the window at s as it leaves: the next
                // input byte, or none once the input has ended.
                const uint8_t entering = in.Has(next) ? in[next] : tree.At(s);
                tree.SkipTwo(r, s, entering, advance);
                continue;
            }
            if (first)
                tree.Skip(r);
            advance();
            if (second)
                tree.Skip(r);
        }
        if (i < coded) {
            advance();
            if (trees.Own(tree.At(r)))
                tree.Skip(r);
        }
        // Only the match of the last position entered is coded next.
        advance();
        if (len != 0)
            match = trees.Find(tree, r, at);
        if (groups.Failed())
            return -1;
    }
    save();
    return 0;
}

// Packs the bytes of in into out; -1 when not one could be read. With spare
// processors, helpers may search beside it: the bytes are the same.
int64_t Encode(MatchTree& tree, GroupWriter& groups, Input& in, ByteSink& out, SpareProcessors* spare)
{
    Coder coder(tree, groups, in);
    for (; coder.len < kMaxMatch && in.Has(coder.next); ++coder.len)
        tree.Store(coder.r + coder.len, in[coder.next++]);
    if (coder.len == 0)
        return -1;
    for (int i = 1; i <= kMaxMatch; ++i)
        tree.Skip(coder.r - i);
    coder.match = EnterWithMatch(tree, coder.r);
    coder.nextLook = kSpareLookEvery;

    SearchHelpers helpers;
    AllTrees allTrees(spare, helpers);
    int result = CodeItems(coder, allTrees);
    if (result == kHandedOver) {
        SharedTrees sharedTrees(helpers);
        result = CodeItems(coder, sharedTrees);
    }
    if (result < 0)
        return -1;
    groups.Finish();
    WriteInt32(Checksum(in.Data(), coder.next), out);
    return out.Failed() ? -1 : groups.Written() + 4;
}

// The encoder's state is about 60 KB: kept off the stack, and per call so that
// nothing is shared between threads.
struct EncoderState {
    explicit EncoderState(ByteSink& out) : groups(out) {}
    MatchTree tree;
    GroupWriter groups;
};

} // namespace

int64_t LzssEncode(ByteSink& out, ProducedBytes& in, int64_t size, SpareProcessors* spare)
{
    if (size <= 0)
        return 0;
    std::unique_ptr<EncoderState> state(new (std::nothrow) EncoderState(out));
    if (!state) {
        RecordFailure("out of memory");
        out.MarkFailed();
        return -1;
    }
    Input input(in, static_cast<size_t>(size));
    return Encode(state->tree, state->groups, input, out, spare);
}

void LzssPackBuffer(ByteSink& out, const void* data, size_t size, SpareProcessors* spare)
{
    ProducedBytes whole(static_cast<const uint8_t*>(data), size);
    LzssEncode(out, whole, static_cast<int64_t>(size), spare);
}
