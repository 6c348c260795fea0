#include "EngineFiles.h"
#include "SameBytes.h"
#include "formats/engine/Lzss.h"
#include "base/ProducedBytes.h"
#include "base/Failure.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

struct Item {
    bool literal = false;
    int distance = 0;
    int length = 1;
};

// Splits a packed stream into its items, reading the group format directly,
// until count bytes are covered; the rest must be exactly the checksum.
std::vector<Item> Items(const Bytes& packed, int count)
{
    std::vector<Item> items;
    size_t at = 0;
    while (count > 0 && at < packed.size()) {
        const uint8_t flags = packed[at++];
        for (int bit = 0; bit < 8 && count > 0; ++bit) {
            Item item;
            if (flags & (1 << bit)) {
                item.literal = true;
                ++at;
            } else {
                item.distance = packed[at] | (packed[at + 1] & 0xF0) << 4;
                item.length = (packed[at + 1] & 0x0F) + 3;
                at += 2;
            }
            count -= item.length;
            items.push_back(item);
        }
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(at + 4, packed.size());
    return items;
}

// Unpacks count bytes into out. The plane is followed by guard bytes, which
// the decoder must never touch (it copies references in wide blocks where
// there is room).
int Decode(const Bytes& packed, Bytes& out, int64_t count)
{
    const size_t size = static_cast<size_t>(count);
    out.assign(size + 64, 0xCC);
    MemorySource in(packed.data(), packed.size());
    const int result = LzssDecode(out.data(), in, count);
    ExpectSameBytes(Bytes(out.begin() + static_cast<long>(size), out.end()), Bytes(64, 0xCC))
        << "written past the plane";
    out.resize(size);
    return result;
}

Bytes TextureLike(size_t size, uint32_t seed)
{
    // Smooth gradients with a little noise and flat patches, as in real levels.
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        const size_t x = i % 1024, y = i / 1024;
        const int base = static_cast<int>((x / 7 + y / 5) & 0xFF);
        bytes[i] = (y / 64) % 3 == 0 ? uint8_t(base & 0xF0) : uint8_t(base + static_cast<int>(random() % 5));
    }
    return bytes;
}

TEST(LzssEncode, ThreeLiteralsAndTheirChecksum)
{
    ByteBuffer out;
    ProducedBytes in(reinterpret_cast<const uint8_t*>("abc"), 3);
    EXPECT_EQ(LzssEncode(out, in, 3), 8);
    ExpectSameBytes(Bytes(out.Data(), out.Data() + out.Size()),
                    (Bytes{0x07, 0x61, 0x62, 0x63, 0x26, 0x01, 0x00, 0x00}));
}

// Only the size bytes asked for are packed, however many the source holds;
// a source that ends sooner packs what it has.
TEST(LzssEncode, PacksTheFirstSizeBytes)
{
    ByteBuffer out;
    ProducedBytes in(reinterpret_cast<const uint8_t*>("abcde"), 5);
    EXPECT_EQ(LzssEncode(out, in, 3), 8);
    ExpectSameBytes(Bytes(out.Data(), out.Data() + out.Size()),
                    (Bytes{0x07, 0x61, 0x62, 0x63, 0x26, 0x01, 0x00, 0x00}));

    ByteBuffer shorter;
    ProducedBytes three(reinterpret_cast<const uint8_t*>("abc"), 3);
    EXPECT_EQ(LzssEncode(shorter, three, 10), 8);
}

TEST(LzssEncode, NothingForNothing)
{
    ByteBuffer out;
    ProducedBytes in(nullptr, 0);
    EXPECT_EQ(LzssEncode(out, in, 0), 0);
    EXPECT_EQ(out.Size(), 0u);
}

TEST(LzssEncode, FailsWhenNoByteCanBeRead)
{
    ByteBuffer out;
    ProducedBytes in(nullptr, 0);
    EXPECT_EQ(LzssEncode(out, in, 5), -1);
    EXPECT_EQ(out.Size(), 0u);
}

TEST(LzssEncode, ChecksumCountsBytesAsSigned)
{
    const Bytes packed = Lzss({0xFF, 0x01});
    ASSERT_EQ(packed.size(), 7u);
    ExpectSameBytes(Bytes(packed.end() - 4, packed.end()), (Bytes{0, 0, 0, 0}));
}

// After the literal, every 18-byte reference copies the byte before it. At the
// end the look-ahead holds nine 0x41 and nine untouched fill bytes; the first
// all-0x41 node the search meets is the newest one, nine positions back.
TEST(LzssEncode, RunOfOneByteValue)
{
    const Bytes packed = Lzss(Bytes(1000, 0x41));
    EXPECT_EQ(packed.size(), 125u);
    const std::vector<Item> items = Items(packed, 1000);
    ASSERT_EQ(items.size(), 57u);
    EXPECT_TRUE(items[0].literal);
    for (size_t i = 1; i < 56; ++i) {
        EXPECT_EQ(items[i].length, 18) << i;
        EXPECT_EQ(items[i].distance, 1) << i;
    }
    EXPECT_EQ(items[56].length, 9);
    EXPECT_EQ(items[56].distance, 9);
    Bytes out;
    ASSERT_EQ(Decode(packed, out, 1000), 0);
    ExpectSameBytes(out, Bytes(1000, 0x41));
}

// Spaces match the initial fill of the window: the first reference reaches 18
// bytes back into it, the rest repeat the byte just produced.
TEST(LzssEncode, RunOfTheFillByte)
{
    const Bytes packed = Lzss(Bytes(1000, 0x20));
    EXPECT_EQ(packed.size(), 123u);
    const std::vector<Item> items = Items(packed, 1000);
    ASSERT_EQ(items.size(), 56u);
    EXPECT_FALSE(items[0].literal);
    EXPECT_EQ(items[0].distance, 18);
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_FALSE(items[i].literal);
        EXPECT_EQ(items[i].distance, 1) << i;
    }
    EXPECT_EQ(items.back().length, 10);
}

TEST(LzssDecode, CountZeroReadsNothing)
{
    const uint8_t byte = 0x55;
    MemorySource in(&byte, 1);
    EXPECT_EQ(LzssDecode(nullptr, in, 0), 0);
    EXPECT_EQ(in.Get(), 0x55);
}

TEST(LzssDecode, RefusesDamagedStreams)
{
    const Bytes good = Lzss(TextureLike(5000, 1));
    Bytes out;
    ASSERT_EQ(Decode(good, out, 5000), 0);

    Bytes badSum = good;
    badSum.back() ^= 1;
    const FailureCapture capture;
    EXPECT_EQ(Decode(badSum, out, 5000), kLzssChecksumMismatch);
    EXPECT_EQ(capture.Reason(), "the checksum does not match");

    for (size_t cut : {size_t{0}, size_t{1}, good.size() / 2, good.size() - 4, good.size() - 1})
        EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + static_cast<long>(cut)), out, 5000), -1) << cut;
}

// The stream of 1000 spaces ends with a 10-byte reference: asking for one byte
// less must fail without producing anything past the count.
TEST(LzssDecode, ReferencePastTheCountFails)
{
    const Bytes packed = Lzss(Bytes(1000, 0x20));
    Bytes plane(999, 0);
    plane.push_back(0x99); // guard byte beyond the count
    MemorySource in(packed.data(), packed.size());
    const FailureCapture capture;
    EXPECT_EQ(LzssDecode(plane.data(), in, 999), kLzssOverrun);
    EXPECT_EQ(plane.back(), 0x99);
    EXPECT_EQ(capture.Reason(), "the packed data unpacks to more than the level holds");
}

// Builds a packed stream item by item.
class Stream {
public:
    void Literal(uint8_t byte)
    {
        Item(true);
        bytes.push_back(byte);
    }
    void Reference(int distance, int length)
    {
        Item(false);
        bytes.push_back(static_cast<uint8_t>(distance & 0xFF));
        bytes.push_back(static_cast<uint8_t>((distance >> 4 & 0xF0) | (length - 3)));
    }
    Bytes Finish(const Bytes& unpacked) const
    {
        Bytes all = bytes;
        uint32_t sum = 0;
        for (uint8_t b : unpacked)
            sum += static_cast<uint32_t>(static_cast<int8_t>(b));
        for (int i = 0; i < 4; ++i)
            all.push_back(static_cast<uint8_t>(sum >> (8 * i)));
        return all;
    }

private:
    void Item(bool literal)
    {
        if (items == 8) {
            flagAt = bytes.size();
            bytes.push_back(0);
            items = 0;
        }
        if (literal)
            bytes[flagAt] = static_cast<uint8_t>(bytes[flagAt] | 1 << items);
        ++items;
    }

    Bytes bytes;
    size_t flagAt = 0;
    int items = 8;
};

// Before the first byte the window holds the fill byte everywhere, and
// distance 0 names the byte produced a whole window (4096 bytes) earlier.
TEST(LzssDecode, ReferencesBeforeTheStartAndAWindowBack)
{
    Stream stream;
    Bytes expected = {'A'};
    stream.Literal('A');
    stream.Reference(2, 18); // the fill byte before the start, then the bytes being produced
    for (int i = 0; i < 9; ++i)
        expected.insert(expected.end(), {0x20, 'A'});
    stream.Reference(0, 3); // a window back is still before the start
    expected.insert(expected.end(), {0x20, 0x20, 0x20});
    for (int i = 0; i < 4096; ++i) {
        const auto byte = static_cast<uint8_t>(i * 7 + i / 13);
        stream.Literal(byte);
        expected.push_back(byte);
    }
    stream.Reference(0, 18); // the first 18 of those literals
    expected.insert(expected.end(), expected.begin() + 22, expected.begin() + 40);

    Bytes out;
    ASSERT_EQ(Decode(stream.Finish(expected), out, static_cast<int64_t>(expected.size())), 0);
    ExpectSameBytes(out, expected);
}

TEST(Lzss, RoundTrips)
{
    std::mt19937 random(7);
    Bytes noise(10000);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    Bytes pattern(20000);
    for (size_t i = 0; i < pattern.size(); ++i) // repeats at distances beyond the window
        pattern[i] = static_cast<uint8_t>((i % 5000) * 31 / 7);
    const std::vector<std::pair<const char*, Bytes>> inputs = {
        {"one byte", Bytes{0x42}}, {"seventeen bytes", Bytes(17, 3)},   {"all equal", Bytes(70000, 0xEE)},
        {"random", noise},         {"longer than the window", pattern}, {"texture-like 4 MB", TextureLike(4 << 20, 3)},
    };
    for (const auto& [name, input] : inputs) {
        const Bytes packed = Lzss(input);
        Bytes out;
        ASSERT_EQ(Decode(packed, out, static_cast<int64_t>(input.size())), 0) << name;
        ExpectSameBytes(out, input) << name;
    }
}

} // namespace
