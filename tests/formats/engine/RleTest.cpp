/*
 * Checks the run-length encoder and decoder: the exact packets some inputs give, round trips, and
 * decoding that must fail. Rle packs a byte vector; Decode expands packed bytes into a plane the
 * caller has already sized, since that size tells RleDecode how many bytes to produce.
 */
#include "EngineFiles.h"
#include "SameBytes.h"
#include "formats/engine/Rle.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

int Decode(const Bytes& packed, Bytes& plane)
{
    MemorySource in(packed.data(), packed.size());
    return RleDecode(plane.data(), in, static_cast<int64_t>(plane.size()));
}

TEST(RleEncode, Packets)
{
    // A header with its top bit set repeats the next byte (low 7 bits) + 1 times; any other header
    // is followed by header + 1 literals. So 200 zeros become 0xFF (128) and 0xC7 (72), while a
    // run of two stays literal.
    const std::vector<std::pair<Bytes, Bytes>> cases = {
        {{}, {}},
        {{5, 5, 5}, {0x82, 0x05}},
        {{5, 5}, {0x01, 0x05, 0x05}},
        {Concat({{1, 2, 3}, Bytes(200, 0)}), {0x02, 0x01, 0x02, 0x03, 0xFF, 0x00, 0xC7, 0x00}},
        {Bytes(130, 9), {0xFF, 0x09, 0x01, 0x09, 0x09}},
        {Bytes(3, 0), {0x82, 0x00}}, // a leading zero run starts like any other
        {{1, 1, 2, 2, 3}, {0x04, 1, 1, 2, 2, 3}},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Rle(input), expected) << input.size();
}

TEST(RleEncode, LiteralPacketsHoldAtMost128Bytes)
{
    Bytes input(300);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(i);
    // No two neighbours are equal, so this gives literal packets of 128, 128 and 44 bytes with one
    // header each: 303 bytes, headers at 0, 129 and 258.
    const Bytes packed = Rle(input);
    ASSERT_EQ(packed.size(), 303u);
    EXPECT_EQ(packed[0], 127);
    EXPECT_EQ(packed[129], 127);
    EXPECT_EQ(packed[258], 300 - 257);
}

TEST(Rle, RoundTrips)
{
    std::mt19937 random(11);
    Bytes noise(5000), patchy(70000);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    for (size_t i = 0; i < patchy.size(); ++i)
        patchy[i] = static_cast<uint8_t>((i / (1 + random() % 4)) % 3 == 0 ? 0 : random() % 4);
    for (const Bytes& input : {Bytes{7}, Bytes(129, 1), Bytes(100000, 0), noise, patchy}) {
        // The 0xCC fill exposes bytes left unwritten, which a zeroed plane would hide for the
        // all-zero input.
        Bytes plane(input.size(), 0xCC);
        ASSERT_EQ(Decode(Rle(input), plane), 0) << input.size();
        ExpectSameBytes(plane, input);
    }
}

TEST(RleDecode, FailsWithoutWritingPastThePlane)
{
    Bytes guarded(11, 0x99); // a 10-byte plane and one guard byte
    // A run of 11, one more than the plane holds.
    const uint8_t elevenOnes[] = {0x8A, 0x01};
    MemorySource run(elevenOnes, sizeof elevenOnes);
    EXPECT_EQ(RleDecode(guarded.data(), run, 10), -1);
    EXPECT_EQ(guarded[10], 0x99);

    const Bytes literal = Concat({{0x0A}, Bytes(11, 2)});
    MemorySource in(literal.data(), literal.size());
    EXPECT_EQ(RleDecode(guarded.data(), in, 10), -1);
    EXPECT_EQ(guarded[10], 0x99);
}

TEST(RleDecode, FailsWhenInputEndsEarly)
{
    Bytes plane(10);
    // In turn: no header, a run without its value, 3 of 10 literals, and a run that fills 5 of the
    // 10 bytes before the input ends.
    for (const Bytes& packed : {Bytes{}, Bytes{0x89}, Bytes{0x09, 1, 2, 3}, Bytes{0x84, 1}})
        EXPECT_EQ(Decode(packed, plane), -1) << packed.size();
}

} // namespace
