/*
 * Packs bytes with a 4096-byte ring window and 256 binary search trees, one per first byte, whose
 * nodes are ring positions. Encode moves r, the start of the string to code, and s, the slot the
 * next byte goes into, which stays F ahead of r modulo N. For each step Delete drops the string at
 * s, and Insert adds the one at r and leaves its longest match in matchLength and matchPosition,
 * which the next turn of the loop codes. Get feeds the bytes and sums them for the trailing
 * checksum.
 */
#include "ReferenceLzss.h"

#include <cstddef>

namespace {

constexpr int N = 4096; // window size
constexpr int F = 18;   // longest match
constexpr int kThreshold = 2;
// One past the last ring position: links may be written through kNil without a test, as they land
// in a spare slot.
constexpr int kNil = N;

class Reference {
public:
    explicit Reference(const std::vector<uint8_t>& input) : input(input)
    {
        for (int i = 0; i < N + F - 1; ++i)
            ring[i] = 0x20;
        // The tree roots: the strings starting with byte c hang from right[N + 1 + c].
        for (int i = N + 1; i <= N + 256; ++i)
            right[i] = kNil;
        for (int i = 0; i < N; ++i)
            parent[i] = kNil;
    }

    // Works once per object, since next, checksum and out are not reset. Empty input gives empty
    // output, without a checksum.
    std::vector<uint8_t> Encode()
    {
        if (input.empty())
            return out;
        int s = 0, r = N - F, len = 0;
        for (; len < F; ++len) {
            const int c = Get();
            if (c < 0)
                break;
            ring[r + len] = static_cast<uint8_t>(c);
        }
        for (int i = 1; i <= F; ++i)
            Insert(r - i);
        // Must come last, as the first turn of the loop codes the match this call finds.
        Insert(r);
        // One flag byte and up to eight items of two bytes. A set flag, lowest bit first, marks a
        // literal.
        uint8_t group[17] = {0};
        int used = 1;
        uint8_t mask = 1;
        while (len > 0) {
            // Near the end a match can run into ring bytes beyond the input.
            if (matchLength > len)
                matchLength = len;
            if (matchLength <= kThreshold) {
                matchLength = 1;
                group[0] |= mask;
                group[used++] = ring[r];
            } else {
                // The distance back, wrapped: r = 5 and position 4090 give 11. Distance 0x123 with
                // length 5 is stored as 0x23, 0x12.
                const int d = (r - matchPosition) & (N - 1);
                group[used++] = static_cast<uint8_t>(d & 0xFF);
                group[used++] = static_cast<uint8_t>(((d >> 4) & 0xF0) | (matchLength - (kThreshold + 1)));
            }
            mask = static_cast<uint8_t>(mask << 1);
            if (mask == 0) {
                out.insert(out.end(), group, group + used);
                group[0] = 0;
                used = 1;
                mask = 1;
            }
            // Insert overwrites matchLength inside the loops below.
            const int last = matchLength;
            int i = 0;
            for (; i < last; ++i) {
                const int c = Get();
                if (c < 0)
                    break;
                Delete(s);
                ring[s] = static_cast<uint8_t>(c);
                // The first F - 1 bytes are repeated past the end, so Insert can compare F bytes
                // without wrapping.
                if (s < F - 1)
                    ring[s + N] = static_cast<uint8_t>(c);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                Insert(r);
            }
            for (; i < last; ++i) {
                Delete(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len != 0)
                    Insert(r);
            }
        }
        if (used > 1)
            out.insert(out.end(), group, group + used);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(checksum >> (8 * i)));
        return out;
    }

private:
    int Get()
    {
        if (next == input.size())
            return -1;
        const uint8_t c = input[next++];
        // Bytes count as signed: 0xFF takes one off the sum, modulo 2^32.
        checksum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
        return c;
    }

    void Insert(int r)
    {
        int cmp = 1;
        int p = N + 1 + ring[r];
        left[r] = right[r] = kNil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (right[p] != kNil) {
                    p = right[p];
                } else {
                    right[p] = r;
                    parent[r] = p;
                    return;
                }
            } else {
                if (left[p] != kNil) {
                    p = left[p];
                } else {
                    left[p] = r;
                    parent[r] = p;
                    return;
                }
            }
            int i = 1;
            for (; i < F; ++i) {
                cmp = ring[r + i] - ring[p + i];
                if (cmp != 0)
                    break;
            }
            // Strictly longer only: among equal lengths the first node met wins, and the output
            // bytes depend on that.
            if (i > matchLength) {
                matchPosition = p;
                matchLength = i;
                if (i >= F)
                    break;
            }
        }
        // All F bytes agree, so r takes over the place of p, which would leave the window sooner.
        parent[r] = parent[p];
        left[r] = left[p];
        right[r] = right[p];
        parent[left[p]] = r;
        parent[right[p]] = r;
        if (right[parent[p]] == p)
            right[parent[p]] = r;
        else
            left[parent[p]] = r;
        parent[p] = kNil;
    }

    void Delete(int p)
    {
        if (parent[p] == kNil)
            return;
        int q;
        if (right[p] == kNil) {
            q = left[p];
        } else if (left[p] == kNil) {
            q = right[p];
        } else {
            // With two children, the largest node of the left subtree moves up, which keeps the
            // order.
            q = left[p];
            if (right[q] != kNil) {
                do
                    q = right[q];
                while (right[q] != kNil);
                right[parent[q]] = left[q];
                parent[left[q]] = parent[q];
                left[q] = left[p];
                parent[left[p]] = q;
            }
            right[q] = right[p];
            parent[right[p]] = q;
        }
        parent[q] = parent[p];
        if (right[parent[p]] == p)
            right[parent[p]] = q;
        else
            left[parent[p]] = q;
        parent[p] = kNil;
    }

    const std::vector<uint8_t>& input;
    size_t next = 0;
    uint32_t checksum = 0;
    std::vector<uint8_t> out;
    uint8_t ring[N + F - 1];
    int left[N + 1] = {};
    int right[N + 257] = {};
    int parent[N + 1] = {};
    int matchLength = 0;
    int matchPosition = 0;
};

} // namespace

std::vector<uint8_t> ReferenceLzssEncode(const std::vector<uint8_t>& input)
{
    return Reference(input).Encode();
}
