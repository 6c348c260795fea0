/*
 * Provides the two sides of the golden comparison and the comparison itself. ReadGoldenExpected
 * reads the expected palette and index planes from a binary fixture through WordReader, while
 * UnpackPac takes a PAC file through ParsePac and LzssDecode. Both end as plain IndexedTexture
 * values, which ExpectSameTexture compares from the palette to the levels. The two functions that
 * return a texture report trouble as gtest failures and carry on, so a caller may receive a partly
 * filled texture in a test that has already failed.
 */
#include "GoldenPicture.h"

#include "EngineFiles.h"
#include "PictureSupport.h"
#include "TestSupport.h"
#include "formats/engine/Lzss.h"
#include "formats/stream/ByteSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Reads little-endian 32-bit words from bytes; a read past the end fails the
// reader and gives 0.
class WordReader {
public:
    explicit WordReader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

    int32_t Next()
    {
        // The position stays at or below the size, so this subtraction cannot wrap.
        if (bytes.size() - at < 4) {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        // Starts at the highest byte and shifts down to the lowest, so the bytes 40 01 00 00 give
        // 0x140, which is 320.
        for (int i = 3; i >= 0; --i)
            value = value << 8 | bytes[at + i];
        at += 4;
        return static_cast<int32_t>(value);
    }

    // The next count bytes, or nothing when fewer are left.
    std::vector<uint8_t> Bytes(size_t count)
    {
        // Comparing with what is left, not adding to the position, also refuses a huge count, such
        // as the one a negative width turns into when cast to size_t.
        if (bytes.size() - at < count) {
            failed = true;
            return {};
        }
        at += count;
        return std::vector<uint8_t>(bytes.begin() + static_cast<long>(at - count),
                                    bytes.begin() + static_cast<long>(at));
    }

    bool AtEnd() const { return at == bytes.size(); }
    bool failed = false;

private:
    // Only a reference: the vector must outlive the reader.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

} // namespace

void MakeGoldenPicture(Picture& picture)
{
    PaintPixels(picture, kGoldenSize, kGoldenSize, GoldenPixel, Alpha::Opacity);
}

IndexedTexture ReadGoldenExpected()
{
    const std::vector<uint8_t> bytes = ReadBytes(std::string(TEXFORGE_FIXTURES) + "/palette/golden64.expected");
    WordReader in(bytes);
    IndexedTexture texture;
    const int32_t paletteSize = in.Next();
    // Stops at the first failed read, so a wrong count in a short file cannot grow the palette
    // far; a negative count reads no entry.
    for (int32_t i = 0; i < paletteSize && !in.failed; ++i)
        texture.palette.push_back(static_cast<uint32_t>(in.Next()));
    // The fixture has no level count: records of width, height and width x height index bytes
    // follow the palette until the file ends exactly after one of them.
    while (!in.failed && !in.AtEnd()) {
        IndexedLevel level;
        level.width = in.Next();
        level.height = in.Next();
        level.indices = in.Bytes(static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
        texture.levels.push_back(level);
    }
    EXPECT_FALSE(in.failed) << "golden64.expected is cut short";
    EXPECT_FALSE(texture.levels.empty()) << "golden64.expected holds no level";
    return texture;
}

IndexedTexture UnpackPac(const std::vector<uint8_t>& file)
{
    const ParsedTexture pac = ParsePac(file);
    // EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(pac.ok) << "not a PAC file";
    IndexedTexture texture;
    texture.palette = pac.palette;
    for (const LevelRecord& record : pac.levels) {
        EXPECT_TRUE(record.marked) << "a level of " << record.width << " x " << record.height << " is not LZSS";
        IndexedLevel level;
        level.width = record.width;
        level.height = record.height;
        // The decoder writes into this plane, so it gets its full unpacked size first: 4096 bytes
        // for a 64 x 64 level.
        level.indices.resize(static_cast<size_t>(record.width) * static_cast<size_t>(record.height));
        MemorySource packed(record.packed.data(), record.packed.size());
        EXPECT_EQ(LzssDecode(level.indices.data(), packed, static_cast<int64_t>(level.indices.size())), 0)
            << "the level of " << record.width << " x " << record.height << " does not unpack";
        texture.levels.push_back(level);
    }
    return texture;
}

void ExpectSameTexture(const IndexedTexture& actual, const IndexedTexture& expected)
{
    // The sizes are asserted before the loops because those index actual with the bounds of
    // expected.
    ASSERT_EQ(actual.palette.size(), expected.palette.size());
    for (size_t i = 0; i < expected.palette.size(); ++i)
        EXPECT_EQ(actual.palette[i], expected.palette[i]) << "entry " << i;
    ASSERT_EQ(actual.levels.size(), expected.levels.size());
    for (size_t i = 0; i < expected.levels.size(); ++i) {
        const IndexedLevel& got = actual.levels[i];
        const IndexedLevel& want = expected.levels[i];
        ASSERT_EQ(got.width, want.width) << "level " << i;
        ASSERT_EQ(got.height, want.height) << "level " << i;
        ASSERT_EQ(got.indices.size(), want.indices.size()) << "level " << i;
        // Needs planes of equal length, which the assertion above settles. Only the first
        // difference is reported: offset 130 in a level 64 wide is texel 2, 2.
        const auto differs = std::mismatch(got.indices.begin(), got.indices.end(), want.indices.begin()).first;
        if (differs != got.indices.end()) {
            const long at = differs - got.indices.begin();
            ADD_FAILURE() << "level " << i << " (" << want.width << " x " << want.height << ") differs first at "
                          << at % want.width << ", " << at / want.width << ": index " << int{*differs} << ", not "
                          << int{want.indices[static_cast<size_t>(at)]};
        }
    }
}
