#pragma once

#include "formats/engine/LzssWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The LZSS encoder's match search, written for speed: the packed bytes must
// be exactly those of the plain encoder in
// tests/formats/engine/ReferenceLzss.cpp (a direct transcription of the
// classic tree search). LzssOracleTest compares the two on many inputs, and fuzz/LzssRoundTripFuzzer.cpp compares them
// on whatever the fuzzer finds and unpacks the result again. Change nothing here without both.
//
// What the code below relies on, in one place:
// - The window is held backwards: ring position i is at
//   window[kRingBytes - 1 - i], and node n stands for ring position
//   kWindowSize - 1 - n. The 17 bytes after the ring's end mirror its first
//   17 (Store), so an 18-byte key never wraps. A key's bytes 1 to 8 are then
//   one little-endian load at window[n + 9], already in big-endian order, and
//   every load of the tree walk is node number plus a constant.
// - kNone (4096) is the one bit above every node number (0 to 4095). Delete
//   builds its masks from that bit, and a root (kRootBase + v) hangs its tree
//   on its greater link.
// - Both of kNone's links are always kNone, so a walk from no node ends at
//   once, and one that has ended can step on the spot (Step).
//   link[kScratch] and parent[kNone] are scratch: Delete's masked writes of
//   links that are not to change (with fewer than two subtrees, or no right
//   spine below the smaller one) land in the first, writes of the parent of
//   no node land in the second, and nothing reads them as tree structure.
// - newest[hash] may be stale: the node may have left the tree (its parent is
//   kNone) or hold another key since, or the lookup may have been off for a
//   while. Begin checks both before trusting it.
// - Of equally long matches the first met on the way down is coded, and the
//   search order is the reference's: together they decide the bytes.
// - The trees, one per first byte, share no node. Entering a position changes
//   only its own tree, and only by a new leaf or by taking the place of the
//   node with its key; taking a position out changes only its own tree. So
//   two skipped positions walk side by side (SkipTwo, which says how), and
//   the trees can be kept on different threads (LzssHelpers.h).
// - A position's key is final once it is in a tree: the bytes stored while it
//   is there lie past every key in the trees, except the first byte of the
//   position that leaves the window, which leaves its tree first.
//
// Why each trick is there, measured with bench_lzss on the 2048 x 2048
// benchmark picture (scripts/bench.sh; perf showed the walk as one chain of
// dependent loads, about 9 steps per input byte): the borrow-chain comparison,
// the backwards window with node numbers counting down, the walk that keeps
// only the chosen link and the masked deletion together took the encoder from
// 11.5 to 15.0 MB/s on PAC indices and from 16.2 to 19.8 MB/s on PAA words, at
// or above zlib -6 on both. The portable comparison (TEXFORGE_PORTABLE and
// every non-x86-64 target) codes the same bytes; the portable preset runs the
// byte-exact suites with it.
//
// Measured later on a 15-core machine, each in paired runs against the
// encoder before it (bench_lzss's levels of the benchmark picture and of a
// mosaic of 16 real textures). Kept:
// - Walking two skipped positions side by side (SkipTwo): +7 % on PAA words
//   of both pictures, +0 to +1.5 % on PAC indices, whose items are shorter
//   and more often literals.
// - Running those two walks in one loop until both have ended, the first to
//   end stepping on the spot (Step): +3 to +5 % more on all four, with
//   one mispredicted loop end instead of two.
// - Pairing them also when r, s and r + 1 share a tree, s leaving once r is
//   in: +8 % on the picture's PAC indices, where 37 % of the pairs lie in one
//   tree; within the noise on the other three. r + 1 walks again for 1 to 4 %
//   of such pairs.
// - A find's match length from the first differing word alone (MatchLength):
//   +1 to +3 % on all four.
// - Delete following the first three nodes of the right spine without a
//   branch: +5 to +6 % on the picture's levels and the mosaic's PAC indices,
//   +2 to +3 % on the mosaic's PAA words.
// - The newest shortcut only while whole keys repeat often (one entry in four
//   of the last 4096 replaces an equal key): +5 % on PAC indices and +3 % on
//   PAA words of the picture, +1 to +2 % on both of the mosaic. Without it at
//   all, PAC indices gain 4 % on the picture but PAA words of the mosaic lose
//   7 %; shares of 1 in 2, 3, 8 and 16 and spans of 1024 and 8192 did no
//   better.
// Tried and left out, each slower or within the noise of 3 %:
// - loading both children's keys a level ahead: in C++ the compiler branches
//   on the choice or spills; in hand-written assembly, with conditional moves
//   and nothing spilled (six cycles a step instead of nine), +2 to +3 % with
//   skipped positions only and 5 to 10 % slower once finds record their path
//   to track the match after the walk;
// - the paired loop in hand-written assembly, keys as memory operands: -2 to
//   +0 %;
// - finds walked in pairs, in two loops or in one (each entered when due):
//   10 to 15 % slower, two match-tracking walks being more than the core
//   issues; and a reference's last skipped position walked beside the find
//   after it: 3 % slower on PAC indices, no faster on PAA words;
// - three skipped positions walked side by side when they lie in three trees:
//   four triples in five share a tree (PAA words repeat every other byte);
// - Delete's walk down to the node that takes the leaving position's place,
//   run beside the pair when it lies in a third tree: 2 to 3 % slower;
// - taking the leaving position out before the two skip walks whenever it is
//   not in r's tree (not only when it is in r + 1's): 3 to 5 % slower on PAA
//   words;
// - starting each skipped walk at the node its reference copies from, when a
//   climb to that node's nearest bounding ancestors shows the walk from the
//   root would pass there: 7 to 20 % slower; the climb (2.9 steps) costs
//   about what it saves, and the walk passes there for only 39 % of the
//   positions (10 % where the keys share only their first byte, 60 to 70 %
//   where they share six or more);
// - starting each walk at the highest node of its key's three-byte run (no
//   node above it gives a reference), from a table of runs that Enter,
//   Replace and Delete keep exact: 21 to 38 % fewer steps, but keeping the
//   table and noting each walk's first node of its run cost more than that:
//   +5 % on the picture's PAC indices, 6 to 11 % slower on the other three;
// - prefetching both children's links and key words at each step of a find:
//   1 to 3 % slower, the coder state being in L1 and L2 already;
// - building this file for x86-64-v3 (LZCNT, BMI2): within 1 %, which would
//   not pay for choosing the code at run time;
// - ending skip walks without the per-node key test (the walk goes on below
//   an equal node); a branch-free literal or reference; a smaller output
//   block or hash table; a cheaper hash.

#if defined(__x86_64__) && !defined(TEXFORGE_PORTABLE)
#define TEXFORGE_LZSS_BORROW_CHAIN 1
#include <x86intrin.h>
#endif

// Everything here is inline: the encoder's loops are built around these
// steps, in the two files that include this header (LzssEncode.cpp and
// LzssHelpers.cpp).
namespace lzss {

constexpr uint16_t kNone = kWindowSize; // a tree link that names no node
static_assert((kNone & (kNone - 1)) == 0, "kNone is the one bit above every node number");
constexpr int kRootBase = kWindowSize + 1; // the root for byte value v is the right link of kRootBase + v
constexpr int kScratch = kRootBase + 256;  // receives Delete's masked writes that mean no link
constexpr int kLinkEntries = kScratch + 1;
constexpr int kSmaller = 0; // link[p][kSmaller]: the subtree of keys below p's
constexpr int kGreater = 1; // link[p][kGreater]: the subtree of keys at or above p's

constexpr int kRingBytes = kWindowSize + kMaxMatch - 1; // the ring and the mirror of its first 17 bytes

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the match search reads bytes as little-endian words");

inline uint64_t LittleEndianWord(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Bytes 1 to 17 of an 18-byte key (byte 0 is shared by every key of a tree):
// bytes 1 to 8 and 9 to 16 as big-endian words, so that comparing the words
// compares the bytes in order, and byte 17.
struct KeyTail {
    uint64_t high;
    uint64_t low;
    unsigned last;
};

// The key of the position being inserted, held ready for comparing with the
// keys of the nodes met on the way down.
class SearchKey {
public:
    SearchKey(unsigned first, const KeyTail& tail) : first(first), tail(tail) {}

    unsigned First() const { return first; }

    // Whether this key is the greater one where it first differs from the
    // node's. Computed without a branch, since it decides the next step down.
    unsigned GreaterThan(const KeyTail& node) const
    {
#if defined(TEXFORGE_LZSS_BORROW_CHAIN)
        // The node's bytes minus the key's as one 136-bit subtraction: the
        // final borrow says the key is greater, in a short chain of sbb.
        unsigned long long difference;
        unsigned char borrow = _subborrow_u64(0, node.last, tail.last, &difference);
        borrow = _subborrow_u64(borrow, node.low, tail.low, &difference);
        return _subborrow_u64(borrow, node.high, tail.high, &difference);
#else
        return static_cast<unsigned>(
            (tail.high > node.high) |
            ((tail.high == node.high) & ((tail.low > node.low) | ((tail.low == node.low) & (tail.last > node.last)))));
#endif
    }

    // 1 + the number of bytes from byte 1 on that agree with the node's: 18
    // when the whole key matches. Only the first word that differs is
    // counted, and its count is added to the agreeing words' by sums rather
    // than branches.
    int MatchLength(const KeyTail& node) const
    {
        const uint64_t highDiffer = tail.high ^ node.high;
        const uint64_t lowDiffer = tail.low ^ node.low;
        const bool highAgrees = highDiffer == 0;
        const uint64_t differ = highAgrees ? lowDiffer : highDiffer;
        const int inWords = 8 * highAgrees + __builtin_clzll(differ | 1) / 8 + (differ == 0);
        return 1 + inWords + (inWords == 16) * (tail.last == node.last);
    }

    // Whether the node's bytes 1 to 17 are this key's.
    bool EqualsTail(const KeyTail& node) const
    {
        return ((tail.high ^ node.high) | (tail.low ^ node.low) | (tail.last ^ node.last)) == 0;
    }

    static constexpr int kHashBits = 13;

    unsigned Hash() const
    {
        const uint64_t mixed =
            (tail.high ^ (tail.low * 0x9E3779B97F4A7C15u) ^ (uint64_t{first} << 8 | tail.last)) * 0xC2B2AE3D27D4EB4Fu;
        return static_cast<unsigned>(mixed >> (64 - kHashBits));
    }

private:
    unsigned first;
    KeyTail tail;
};

// The encoder's window and match tree, one per call. Every position of the
// window is a node of a binary search tree keyed on the 18 bytes that start
// there, with one tree per first byte; inserting a position finds the longest
// earlier match on the way. The exact search order decides which of several
// equal matches is coded, and so the packed bytes: keep it as it is.
//
// The window is held backwards: the byte at ring position i is at
// window[kRingBytes - 1 - i], and node n stands for ring position
// kWindowSize - 1 - n. A key's bytes then lie at falling addresses from
// window[n + 17], so that a plain little-endian load at window[n + 9] is its
// bytes 1 to 8 as a big-endian word, and every load of the walk is node number
// plus a constant: no byte swap and no subtraction on the walk's chain of
// dependent loads.
class MatchTree {
public:
    MatchTree()
    {
        std::memset(window, kFillByte, sizeof window);
        for (int v = 0; v < 256; ++v)
            link[kRootBase + v][kGreater] = kNone;
        link[kNone][kSmaller] = link[kNone][kGreater] = kNone;
        for (uint16_t& up : parent)
            up = kNone;
        for (uint16_t& node : newest)
            node = kNone;
    }

    // Stores a byte at ring position s, mirrored past the ring's end so that
    // an 18-byte key never has to wrap.
    void Store(int s, uint8_t c)
    {
        window[kRingBytes - 1 - s] = c;
        if (s < kMaxMatch - 1)
            window[kRingBytes - 1 - (kWindowSize + s)] = c;
    }

    uint8_t At(int position) const { return window[kRingBytes - 1 - position]; }

    // Enters ring position r and leaves the longest match for its key in
    // matchLength and matchPosition (a ring position).
    void Insert(int r);
    // Enters ring position r, whose match will not be coded: only the tree
    // changes.
    void Skip(int r);
    // Enters ring positions r and r + 1, neither of whose matches will be
    // coded, with the oldest position s leaving the window and the byte
    // entering in its place between them, as advance does (taking out a
    // position that is already out changes nothing). The two walks down the
    // tree run side by side.
    template <typename Advance> void SkipTwo(int r, int s, uint8_t entering, const Advance& advance);
    // Takes ring position s out of the tree, when it is in it.
    void Delete(int s);
    // From here on this copy keeps some of the trees only, its share of a
    // search split between threads (LzssHelpers.h). The nodes of the others
    // stay as they are, never taken out, so the newest entries, which may
    // name them, are forgotten.
    void KeepOnlySomeTrees()
    {
        for (uint16_t& node : newest)
            node = kNone;
    }

    int matchLength = 0;
    int matchPosition = 0;

private:
    // Node numbers are unsigned and as wide as a pointer, which keeps a sign
    // extension off the walk's chain too.
    static size_t NodeAt(int position) { return static_cast<size_t>(kWindowSize - 1 - position); }
    static int PositionOf(size_t node) { return kWindowSize - 1 - static_cast<int>(node); }

    unsigned FirstOf(size_t n) const { return window[n + kMaxMatch - 1]; }
    KeyTail TailOf(size_t n) const
    {
        return {LittleEndianWord(&window[n + 9]), LittleEndianWord(&window[n + 1]), window[n]};
    }

    // A walk down a tree towards where a key enters it: beside the node
    // reached, on the side found there, or in its place when it holds the key.
    struct Walk {
        size_t p;
        size_t next;
        bool replaces;
        unsigned side;
    };
    // Notes n as the newest node of its key's hash and starts the walk, which
    // is over at once when that hash's newest node still holds the key.
    Walk Begin(size_t n, const SearchKey& key);
    // Starts the walk at the root of the key's tree.
    Walk FromRoot(const SearchKey& key) const;
    // One step down, or nothing once the walk has ended (its next node is
    // kNone), so that walks side by side can step until all have ended.
    void Step(Walk& walk, const SearchKey& key) const;
    void Finish(Walk& walk, const SearchKey& key) const;
    void Enter(size_t n, const Walk& walk);
    void Replace(size_t old, size_t n);

    // All ones when n is a node, zero when it is kNone (the one bit above
    // every node number).
    static size_t NodeMask(size_t n) { return ((n & kNone) / kNone) - 1; }

    // The link of n's parent that names n.
    uint16_t& LinkFromParent(size_t n)
    {
        uint16_t* const up = link[parent[n]];
        return up[up[kGreater] == n ? kGreater : kSmaller];
    }

    uint8_t window[kRingBytes];
    // Both links of a node side by side, so that the search step takes the one
    // the comparison chose without a branch. kNone's links stay kNone, so
    // that a walk down from no node ends at once; link[kScratch] and
    // parent[kNone] only ever receive scratch writes, which saves tests in
    // Delete and Replace.
    uint16_t link[kLinkEntries][2];
    uint16_t parent[kWindowSize + 1];
    // By key hash, the node last inserted with such a key: when it is still in
    // the tree and its key is the new one, that node is where the search would
    // end.
    uint16_t newest[1 << SearchKey::kHashBits];
    // The lookup in newest pays only where whole keys repeat; elsewhere its
    // hashing costs more than the walks it saves. So it is used while at least
    // one entry in kShortcutShare of the last kShortcutSpan took the place of
    // an equal key, whether the lookup or a walk found that key. While it is
    // not used, newest is not kept up to date, which Begin's checks allow for.
    static constexpr int kShortcutSpan = 4096;
    static constexpr int kShortcutShare = 4;
    bool useNewest = true;
    int entered = 0;  // entries since the last choice
    int replaced = 0; // of them, those that took an equal key's place
};

inline MatchTree::Walk MatchTree::Begin(size_t n, const SearchKey& key)
{
    // A key whose 18 bytes are already in the tree replaces that node, which
    // is the full-length match the search would end on (the keys in a tree are
    // distinct, and a shorter match never wins over a full one). Smooth
    // textures repeat whole keys all the time; this skips the search.
    if (++entered == kShortcutSpan) {
        useNewest = replaced * kShortcutShare >= kShortcutSpan;
        entered = replaced = 0;
    }
    if (useNewest) {
        uint16_t& lastWithHash = newest[key.Hash()];
        const size_t same = lastWithHash;
        lastWithHash = static_cast<uint16_t>(n);
        if (same != kNone && parent[same] != kNone && FirstOf(same) == key.First() && key.EqualsTail(TailOf(same)))
            return {same, kNone, true, kGreater};
    }
    return FromRoot(key);
}

inline MatchTree::Walk MatchTree::FromRoot(const SearchKey& key) const
{
    const size_t root = kRootBase + key.First();
    return {root, link[root][kGreater], false, kGreater};
}

inline void MatchTree::Step(Walk& walk, const SearchKey& key) const
{
    // Both of kNone's links are kNone, so from kNone the walk stays there;
    // only the node reached and a replacement need a test.
    const size_t at = walk.next;
    walk.p = at != kNone ? at : walk.p;
    const size_t smaller = link[at][kSmaller];
    const size_t greater = link[at][kGreater];
    // Both links are fetched while the keys are compared, and the comparison's
    // borrow picks one (a conditional move, not a branch that would be
    // mispredicted half the time). Only the chosen link is kept: the side is
    // taken again at the leaf, which keeps the borrow from being turned into a
    // value on every step.
    const KeyTail node = TailOf(at);
    walk.next = key.GreaterThan(node) ? greater : smaller;
    if (key.EqualsTail(node) && at != kNone) {
        walk.replaces = true;
        walk.next = kNone;
    }
}

inline void MatchTree::Finish(Walk& walk, const SearchKey& key) const
{
    if (!walk.replaces && walk.p < kWindowSize) // a root's tree hangs on the right
        walk.side = key.GreaterThan(TailOf(walk.p));
}

inline void MatchTree::Enter(size_t n, const Walk& walk)
{
    if (walk.replaces) {
        Replace(walk.p, n);
        return;
    }
    link[n][kSmaller] = link[n][kGreater] = kNone;
    link[walk.p][walk.side] = static_cast<uint16_t>(n);
    parent[n] = static_cast<uint16_t>(walk.p);
}

inline void MatchTree::Skip(int r)
{
    const size_t n = NodeAt(r);
    const SearchKey key(FirstOf(n), TailOf(n));
    Walk walk = Begin(n, key);
    while (walk.next != kNone)
        Step(walk, key);
    Finish(walk, key);
    Enter(n, walk);
}

// Two skipped positions in a row: the two walks down the tree, each one chain
// of dependent loads, run side by side before either enters, which gives the
// same places as one after the other, as follows. The trees, one per first
// byte, are apart. Taking out the position s that leaves the window between
// the two changes only its own tree. When that is r + 1's and not r's, s is
// taken out before both walks, which changes nothing for r. When it is r's
// too, s stays until r has entered, and r + 1's walk notes whether it passed
// s: taking s out changes the tree only at s and below it, so a walk that did
// not pass s still holds, and one that did walks again once s is out.
// Entering r changes r + 1's tree only when both keys share a first byte, and
// then only in one of two ways: where r + 1's walk ends at the free link that
// r now takes, it goes on to r; where it ends at the node that r replaces, it
// ends at r, which holds the same key. r + 1's key is read with its last byte
// taken from entering, since s's byte is still in the tree until s leaves it.
template <typename Advance> inline void MatchTree::SkipTwo(int r, int s, uint8_t entering, const Advance& advance)
{
    const size_t n1 = NodeAt(r);
    const size_t n2 = NodeAt((r + 1) & kPositionMask);
    const unsigned first1 = FirstOf(n1);
    const unsigned first2 = FirstOf(n2);
    const bool oneTree = first1 == first2 && first2 == At(s);
    if (first2 == At(s) && !oneTree)
        Delete(s);
    const SearchKey key1(first1, TailOf(n1));
    KeyTail tail2 = TailOf(n2);
    tail2.last = entering;
    const SearchKey key2(first2, tail2);
    Walk walk1 = Begin(n1, key1);
    Walk walk2 = Begin(n2, key2);
    // Until both have ended: a walk that has ended steps on the spot. A walk
    // never stands at kNone, which is what it watches for when s is not in
    // its tree.
    const size_t leaving = oneTree ? NodeAt(s) : kNone;
    bool passedLeaving = walk2.p == leaving; // a walk that newest ended stands at its node
    while ((walk1.next & walk2.next) != kNone) {
        Step(walk1, key1);
        Step(walk2, key2);
        passedLeaving |= walk2.p == leaving;
    }
    Finish(walk1, key1);
    Finish(walk2, key2);
    Enter(n1, walk1);
    advance();
    if (passedLeaving) {
        walk2 = FromRoot(key2);
        while (walk2.next != kNone)
            Step(walk2, key2);
        Finish(walk2, key2);
    } else if (walk2.p == walk1.p && key1.First() == first2) {
        if (walk1.replaces) {
            walk2.p = n1;
        } else if (!walk2.replaces && walk2.side == walk1.side) {
            walk2.next = n1;
            Step(walk2, key2);
            Finish(walk2, key2);
        }
    }
    Enter(n2, walk2);
}

inline void MatchTree::Insert(int r)
{
    const size_t n = NodeAt(r);
    const SearchKey key(FirstOf(n), TailOf(n));
    Walk walk = Begin(n, key);
    if (walk.replaces) {
        Replace(walk.p, n);
        return;
    }
    int bestLength = 0;
    int bestPosition = matchPosition;
    while (walk.next != kNone) {
        const size_t p = walk.next;
        walk.p = p;
        const size_t smaller = link[p][kSmaller];
        const size_t greater = link[p][kGreater];
        const KeyTail node = TailOf(p);
        walk.next = key.GreaterThan(node) ? greater : smaller;
        // Of equally long matches the first one found stays.
        const int length = key.MatchLength(node);
        const int longer = -static_cast<int>(length > bestLength);
        bestPosition ^= (bestPosition ^ PositionOf(p)) & longer;
        bestLength ^= (bestLength ^ length) & longer;
        if (bestLength == kMaxMatch) {
            Replace(p, n);
            return;
        }
    }
    Finish(walk, key);
    Enter(n, walk);
    matchLength = bestLength;
    matchPosition = bestPosition;
}

// A full-length match: the newer node n takes the older one's place.
inline void MatchTree::Replace(size_t old, size_t n)
{
    ++replaced;
    matchLength = kMaxMatch;
    matchPosition = PositionOf(old);
    const size_t smaller = link[old][kSmaller];
    const size_t greater = link[old][kGreater];
    parent[n] = parent[old];
    link[n][kSmaller] = static_cast<uint16_t>(smaller);
    link[n][kGreater] = static_cast<uint16_t>(greater);
    parent[smaller] = static_cast<uint16_t>(n);
    parent[greater] = static_cast<uint16_t>(n);
    LinkFromParent(old) = static_cast<uint16_t>(n);
    parent[old] = kNone;
}

inline void MatchTree::Delete(int s)
{
    const size_t p = NodeAt(s);
    if (parent[p] == kNone)
        return;
    const size_t smaller = link[p][kSmaller];
    const size_t greater = link[p][kGreater];
    // Which case p is in, one subtree or none against two, is as good as
    // random, so it chooses values through a mask rather than a branch. Node
    // numbers stay below kNone, a single bit: `both` is all ones when p has
    // two subtrees and zero otherwise.
    const size_t both = NodeMask(smaller | greater);
    // With one subtree or none, that subtree (or none) takes p's place. With
    // two, the largest key below p does: the rightmost node under `smaller`,
    // which is `smaller` itself when it has no right subtree.
    size_t q = (smaller & both) | ((smaller ^ greater ^ kNone) & ~both);
    // The right spine under `smaller` (under kNone, and so empty, with one
    // subtree or none), followed without branches for its first three nodes,
    // since a step from kNone stays there: its length, 0 for two deletions in
    // three and above 3 for one in 25, would mispredict a loop's end.
    const size_t base = (smaller & both) | (kNone & ~both);
    const size_t right1 = link[base][kGreater];
    const size_t right2 = link[right1][kGreater];
    size_t right = link[right2][kGreater];
    const size_t hasSpine = NodeMask(right1);
    const size_t hasTwo = NodeMask(right2);
    size_t last = (right2 & hasTwo) | (right1 & ~hasTwo); // the spine's last node
    size_t above = (right1 & hasTwo) | (base & ~hasTwo);  // and its parent
    while (right != kNone) {
        above = last;
        last = right;
        right = link[last][kGreater];
    }
    // With a spine, its last node takes p's place and leaves its smaller
    // subtree in its own; without, these writes land in the scratch entries.
    q = (last & hasSpine) | (q & ~hasSpine);
    const size_t below = link[q][kSmaller];
    link[(above & hasSpine) | (kScratch & ~hasSpine)][kGreater] = static_cast<uint16_t>(below);
    parent[(below & hasSpine) | (kNone & ~hasSpine)] = static_cast<uint16_t>(above);
    link[(q & hasSpine) | (kScratch & ~hasSpine)][kSmaller] = static_cast<uint16_t>(smaller);
    parent[(smaller & hasSpine) | (kNone & ~hasSpine)] = static_cast<uint16_t>(q);
    // With two subtrees q takes over p's greater one. Otherwise the link
    // written is kScratch's, and parent[greater] is kNone's or q's own, which
    // is set next.
    link[(q & both) | (kScratch & ~both)][kGreater & both] = static_cast<uint16_t>(greater);
    parent[greater] = static_cast<uint16_t>(q);
    parent[q] = parent[p];
    LinkFromParent(p) = static_cast<uint16_t>(q);
    parent[p] = kNone;
}

} // namespace lzss
