#include "formats/engine/Lzss.h"

#include "formats/engine/LzssWindow.h"
#include "formats/stream/LittleEndian.h"

#include <cstring>
#include <memory>
#include <new>

using namespace lzss;

namespace {

constexpr uint16_t kNone = kWindowSize;    // a tree link that names no node
constexpr int kRootBase = kWindowSize + 1; // the root for byte value v is right[kRootBase + v]

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "FirstDifference reads bytes as little-endian words");

// Index of the first of bytes 1..17 in which two 18-byte keys differ, or 18
// when they agree. Eight bytes are compared at a time: on a little-endian
// machine the lowest set bit of the XOR lies in the first differing byte.
int FirstDifference(const uint8_t* a, const uint8_t* b)
{
    int i = 1;
    for (; i + 8 <= kMaxMatch; i += 8) {
        uint64_t wordA, wordB;
        std::memcpy(&wordA, a + i, 8);
        std::memcpy(&wordB, b + i, 8);
        if (const uint64_t differ = wordA ^ wordB)
            return i + __builtin_ctzll(differ) / 8;
    }
    for (; i < kMaxMatch; ++i) {
        if (a[i] != b[i])
            return i;
    }
    return kMaxMatch;
}

// The encoder's window and match tree, one per call. Every position of the
// window is a node of a binary search tree keyed on the 18 bytes that start
// there, with one tree per first byte; inserting a position finds the longest
// earlier match on the way. The exact search order decides which of several
// equal matches is coded, and so the packed bytes: keep it as it is.
class MatchTree {
public:
    MatchTree()
    {
        std::memset(ring, kFillByte, sizeof ring);
        for (uint16_t& root : right)
            root = kNone;
        for (uint16_t& link : parent)
            link = kNone;
    }

    // Stores a byte at ring position s, mirrored past the end so that an
    // 18-byte comparison never has to wrap.
    void Store(int s, uint8_t c)
    {
        ring[s] = c;
        if (s < kMaxMatch - 1)
            ring[kWindowSize + s] = c;
    }

    uint8_t At(int position) const { return ring[position]; }

    void Insert(int r);
    void Delete(int p);

    int matchLength = 0;
    int matchPosition = 0;

private:
    uint8_t ring[kWindowSize + kMaxMatch - 1];
    // parent[kNone] only ever receives scratch writes from the link updates
    // below (a missing child's parent), which saves a test in the inner code.
    uint16_t left[kWindowSize + 1];
    uint16_t right[kWindowSize + 257];
    uint16_t parent[kWindowSize + 1];
};

void MatchTree::Insert(int r)
{
    const uint8_t* key = &ring[r];
    int cmp = 1;
    int p = kRootBase + key[0];
    left[r] = right[r] = kNone;
    matchLength = 0;
    for (;;) {
        if (cmp >= 0) {
            if (right[p] == kNone) {
                right[p] = static_cast<uint16_t>(r);
                parent[r] = static_cast<uint16_t>(p);
                return;
            }
            p = right[p];
        } else {
            if (left[p] == kNone) {
                left[p] = static_cast<uint16_t>(r);
                parent[r] = static_cast<uint16_t>(p);
                return;
            }
            p = left[p];
        }
        const int i = FirstDifference(key, &ring[p]);
        if (i < kMaxMatch)
            cmp = key[i] > ring[p + i] ? 1 : -1;
        if (i > matchLength) {
            matchPosition = p;
            matchLength = i;
            if (i >= kMaxMatch)
                break;
        }
    }
    // A full-length match: the newer position r takes the older p's place.
    parent[r] = parent[p];
    left[r] = left[p];
    right[r] = right[p];
    parent[left[p]] = static_cast<uint16_t>(r);
    parent[right[p]] = static_cast<uint16_t>(r);
    if (right[parent[p]] == p)
        right[parent[p]] = static_cast<uint16_t>(r);
    else
        left[parent[p]] = static_cast<uint16_t>(r);
    parent[p] = kNone;
}

void MatchTree::Delete(int p)
{
    if (parent[p] == kNone)
        return;
    int q;
    if (right[p] == kNone) {
        q = left[p];
    } else if (left[p] == kNone) {
        q = right[p];
    } else {
        q = left[p];
        if (right[q] != kNone) {
            do
                q = right[q];
            while (right[q] != kNone);
            right[parent[q]] = left[q];
            parent[left[q]] = parent[q];
            left[q] = left[p];
            parent[left[p]] = static_cast<uint16_t>(q);
        }
        right[q] = right[p];
        parent[right[p]] = static_cast<uint16_t>(q);
    }
    parent[q] = parent[p];
    if (right[parent[p]] == p)
        right[parent[p]] = static_cast<uint16_t>(q);
    else
        left[parent[p]] = static_cast<uint16_t>(q);
    parent[p] = kNone;
}

// One flag byte and up to eight items (literal bytes or 2-byte references).
class GroupWriter {
public:
    explicit GroupWriter(ByteSink& out) : out(out) {}

    void Literal(uint8_t c)
    {
        bytes[0] |= mask;
        bytes[used++] = c;
        Next();
    }
    void Reference(int distance, int length)
    {
        bytes[used++] = static_cast<uint8_t>(distance & 0xFF);
        bytes[used++] = static_cast<uint8_t>(((distance >> 4) & 0xF0) | (length - (kThreshold + 1)));
        Next();
    }
    void Finish()
    {
        if (used > 1)
            Flush();
    }
    int64_t Written() const { return written; }

private:
    void Next()
    {
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0)
            Flush();
    }
    void Flush()
    {
        out.Write(bytes, static_cast<size_t>(used));
        written += used;
        bytes[0] = 0;
        used = 1;
        mask = 1;
    }

    ByteSink& out;
    uint8_t bytes[1 + 2 * 8] = {};
    int used = 1;
    uint8_t mask = 1;
    int64_t written = 0;
};

int64_t Encode(MatchTree& tree, ByteSource& in, ByteSink& out)
{
    uint32_t checksum = 0;
    int s = 0;
    int r = kStartPosition;
    int len = 0;
    for (; len < kMaxMatch; ++len) {
        const int c = in.Get();
        if (c < 0)
            break;
        tree.Store(r + len, static_cast<uint8_t>(c));
        checksum = AddToChecksum(checksum, static_cast<uint8_t>(c));
    }
    if (len == 0)
        return -1;
    for (int i = 1; i <= kMaxMatch; ++i)
        tree.Insert(r - i);
    tree.Insert(r);

    GroupWriter groups(out);
    while (len > 0 && !out.Failed()) {
        if (tree.matchLength > len)
            tree.matchLength = len;
        if (tree.matchLength <= kThreshold) {
            tree.matchLength = 1;
            groups.Literal(tree.At(r));
        } else {
            groups.Reference((r - tree.matchPosition) & kPositionMask, tree.matchLength);
        }
        const int coded = tree.matchLength;
        int i = 0;
        for (; i < coded; ++i) {
            const int c = in.Get();
            if (c < 0)
                break;
            tree.Delete(s);
            tree.Store(s, static_cast<uint8_t>(c));
            checksum = AddToChecksum(checksum, static_cast<uint8_t>(c));
            s = (s + 1) & kPositionMask;
            r = (r + 1) & kPositionMask;
            tree.Insert(r);
        }
        for (; i < coded; ++i) { // the input has ended: drain the look-ahead
            tree.Delete(s);
            s = (s + 1) & kPositionMask;
            r = (r + 1) & kPositionMask;
            if (--len != 0)
                tree.Insert(r);
        }
    }
    groups.Finish();
    WriteInt32(checksum, out);
    return out.Failed() ? -1 : groups.Written() + 4;
}

} // namespace

int64_t LzssEncode(int64_t size, ByteSource& in, ByteSink& out)
{
    if (size <= 0)
        return 0;
    // About 30 KB: kept off the stack, and per call so that nothing is shared.
    std::unique_ptr<MatchTree> tree(new (std::nothrow) MatchTree);
    if (!tree)
        return -1;
    return Encode(*tree, in, out);
}

void LzssPackBuffer(ByteSink& out, const void* data, size_t size)
{
    MemorySource in(data, size);
    LzssEncode(static_cast<int64_t>(size), in, out);
}
