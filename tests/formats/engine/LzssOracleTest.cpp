#include "EngineFiles.h"
#include "ReferenceLzss.h"
#include "SameBytes.h"
#include "formats/engine/Lzss.h"
#include "base/ProducedBytes.h"
#include "base/SpareProcessors.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <random>
#include <string>
#include <thread>

// The encoder's search is tuned for speed, yet every packed byte must stay as
// the format's plain algorithm makes it: compare with the reference encoder on
// inputs that drive the search into its corners.

namespace {

using Bytes = std::vector<uint8_t>;

// Random bytes from an alphabet of the given size, with stretches copied from
// earlier on (near and beyond the window) so that long and full-length matches,
// replaced nodes and deep trees all occur.
Bytes Repetitive(size_t size, int alphabet, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const uint32_t pick = random() % 4;
        if (pick == 0 && bytes.size() > 20) {
            const size_t back = 1 + random() % std::min<size_t>(bytes.size(), 6000);
            const size_t length = 1 + random() % 40;
            for (size_t i = 0; i < length && bytes.size() < size; ++i)
                bytes.push_back(bytes[bytes.size() - back]);
        } else {
            bytes.push_back(static_cast<uint8_t>(0x1E + random() % static_cast<uint32_t>(alphabet)));
        }
    }
    return bytes;
}

// 16-bit words of a smooth gradient with a little noise, low byte first, as in
// the levels of a 4:4:4:4 texture.
Bytes Words(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) {
        const int x = static_cast<int>(i % 256), y = static_cast<int>(i / 256);
        const int red = (x / 17 + static_cast<int>(random() % 2)) & 15;
        const int green = (y / 9) & 15, blue = ((x + y) / 23) & 15;
        bytes.push_back(static_cast<uint8_t>(green << 4 | blue));
        bytes.push_back(static_cast<uint8_t>(0xF0 | red));
    }
    return bytes;
}

void ExpectSameAsReference(const Bytes& input, const std::string& name)
{
    const Bytes expected = ReferenceLzssEncode(input);
    const Bytes packed = Lzss(input);
    ASSERT_EQ(packed.size(), expected.size()) << name;
    ExpectSameBytes(packed, expected) << name;
}

TEST(LzssOracle, ShortInputsOfEveryLength)
{
    // The look-ahead is shorter than a full key at the end of every input, and
    // for short inputs right from the start.
    for (size_t size = 1; size <= 64; ++size) {
        for (int alphabet : {1, 2, 3, 256})
            ExpectSameAsReference(Repetitive(size, alphabet, static_cast<uint32_t>(size * 7 + alphabet)),
                                  std::to_string(size) + " bytes of " + std::to_string(alphabet));
    }
}

TEST(LzssOracle, RunsOfOneValue)
{
    for (uint8_t value : {0x20, 0x00, 0x41})
        for (size_t size : {17u, 18u, 19u, 4078u, 4096u, 4114u, 10000u})
            ExpectSameAsReference(Bytes(size, value), std::to_string(value) + " x " + std::to_string(size));
}

TEST(LzssOracle, RepetitiveDataAroundTheWindowSize)
{
    for (int alphabet : {2, 4, 16, 256})
        for (size_t size : {4095u, 4096u, 4097u, 8210u, 50000u})
            ExpectSameAsReference(Repetitive(size, alphabet, static_cast<uint32_t>(size + alphabet)),
                                  std::to_string(size) + " bytes of " + std::to_string(alphabet));
}

TEST(LzssOracle, TextureLevels)
{
    ExpectSameAsReference(Words(65536, 5), "4:4:4:4 words");
    std::mt19937 random(9);
    Bytes indices(200000);
    for (size_t i = 0; i < indices.size(); ++i) // dithered palette indices
        indices[i] = static_cast<uint8_t>((i % 512) / 40 + (random() % 3 == 0));
    ExpectSameAsReference(indices, "palette indices");
}

// Stretches of short repeated patterns between noisy ones, each far longer
// than the span the encoder judges by whether to look up repeated whole keys.
Bytes Stretches(int count, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    for (int stretch = 0; stretch < count; ++stretch) {
        const size_t length = 6000 + random() % 9000;
        const size_t period = 1 + stretch % 5;
        const size_t start = bytes.size();
        for (size_t i = 0; i < length; ++i) {
            if (stretch % 2 == 0)
                bytes.push_back(static_cast<uint8_t>(0x30 + (i % period) + (random() % 97 == 0)));
            else
                bytes.push_back(static_cast<uint8_t>(0x30 + random() % (4 + stretch % 24)));
        }
        if (stretch % 6 == 5) // a stretch that repeats one from far back
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(start / 3),
                      bytes.begin() + static_cast<std::ptrdiff_t>(start / 3 + length / 2),
                      bytes.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return bytes;
}

TEST(LzssOracle, StretchesOfRepeatedKeysBetweenNoise)
{
    // The lookup is turned off and on again, and each time it comes back its
    // table names nodes that left or changed since.
    ExpectSameAsReference(Stretches(24, 21), "stretches of repeated keys between noise");
}

// Palette indices of a level that one colour covers a third of, as real
// levels have: one tree far larger than the others.
Bytes OneColourCoveringAThird(size_t size, uint32_t seed)
{
    Bytes bytes = Repetitive(size, 60, seed);
    for (uint8_t& byte : bytes)
        byte = byte < 0x1E + 20 ? 0 : byte;
    return bytes;
}

// Threads searching some of the trees beside the encoder, on processors a
// run has spare, leave every packed byte as it is, and give the processors
// back.
void ExpectHelpersCodeTheSameBytes()
{
    const struct {
        const char* name;
        Bytes input;
        int spare;
    } cases[] = {
        {"repetitive bytes of 40 values", Repetitive(600000, 40, 11), 5},
        {"4:4:4:4 words", Words(300000, 4), 2},
        {"indices one colour covers a third of", OneColourCoveringAThird(500000, 8), 1},
        {"stretches of repeated keys between noise", Stretches(60, 5), 3},
    };
    for (const auto& test : cases) {
        SpareProcessors spare(test.spare);
        ByteBuffer out;
        LzssPackBuffer(out, test.input.data(), test.input.size(), &spare);
        ExpectSameBytes(Bytes(out.Data(), out.Data() + out.Size()), ReferenceLzssEncode(test.input)) << test.name;
        EXPECT_EQ(spare.Take(test.spare + 1), test.spare) << test.name;
    }
}

TEST(LzssOracle, HelpersSearchingBesideTheEncoderCodeTheSameBytes)
{
    ExpectHelpersCodeTheSameBytes();
}

#if defined(__linux__)
// With every thread on one processor, the helpers fall far behind the encoder
// and run far ahead of it, and of each other, by turns.
TEST(LzssOracle, HelpersOnOneProcessorCodeTheSameBytes)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &before))
        ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ExpectHelpersCodeTheSameBytes();
    sched_setaffinity(0, sizeof before, &before);
}
#endif

// Processors that come spare while a level is packing are taken up there,
// from wherever the coding stands.
TEST(LzssOracle, ProcessorsThatComeSpareMidLevelCodeTheSameBytes)
{
    const Bytes input = Repetitive(700000, 12, 31);
    SpareProcessors spare(0);
    ProducedBytes in;
    std::thread producer([&] {
        in.Produced(input.data(), 150000);
        spare.Give(3);
        for (size_t done = 150000; done < input.size();)
            in.Produced(input.data(), done = std::min(input.size(), done + 20000));
        in.End();
    });
    ByteBuffer out;
    LzssEncode(out, in, static_cast<int64_t>(input.size()), &spare);
    producer.join();
    ExpectSameBytes(Bytes(out.Data(), out.Data() + out.Size()), ReferenceLzssEncode(input));
    EXPECT_EQ(spare.Take(4), 3);
}

// The encoder follows bytes that another thread makes final piece by piece,
// in pieces of every length from one byte to far past the look-ahead, and
// often waits at their end: it codes what it would code with all of them there.
TEST(LzssOracle, BytesPackedAsTheyArriveAsWhenAllAreThere)
{
    const Bytes input = Repetitive(60000, 4, 77);
    ProducedBytes in;
    std::thread producer([&] {
        std::mt19937 random(5);
        size_t done = 0;
        while (done < input.size()) {
            const uint32_t pick = random() % 4;
            const size_t piece = pick == 0 ? 1 : pick == 1 ? 1 + random() % 18 : 1 + random() % 3000;
            done = std::min(input.size(), done + piece);
            in.Produced(input.data(), done);
            if (pick == 0)
                std::this_thread::yield();
        }
        in.End();
    });
    ByteBuffer out;
    const int64_t written = LzssEncode(out, in, static_cast<int64_t>(input.size()));
    producer.join();
    const Bytes expected = ReferenceLzssEncode(input);
    EXPECT_EQ(written, static_cast<int64_t>(expected.size()));
    ExpectSameBytes(Bytes(out.Data(), out.Data() + out.Size()), expected);
}

// Bytes that stop coming before size pack as what came.
TEST(LzssOracle, ProductionThatEndsEarlyPacksWhatCame)
{
    const Bytes input = Repetitive(5000, 6, 3);
    ProducedBytes in;
    std::thread producer([&] {
        in.Produced(input.data(), 3000);
        in.End();
    });
    ByteBuffer out;
    const int64_t written = LzssEncode(out, in, static_cast<int64_t>(input.size()));
    producer.join();
    const Bytes expected = ReferenceLzssEncode(Bytes(input.begin(), input.begin() + 3000));
    EXPECT_EQ(written, static_cast<int64_t>(expected.size()));
    ExpectSameBytes(Bytes(out.Data(), out.Data() + out.Size()), expected);
}

} // namespace
