#include "EngineFiles.h"
#include "PictureSupport.h"
#include "picture/Picture.h"
#include "picture/Planes.h"

#include <gtest/gtest.h>

// Every truncation and many single-byte corruptions of valid files: the
// readers must fail or load cleanly, never read or write out of bounds (the
// sanitizer build runs these too).

namespace {

using Bytes = std::vector<uint8_t>;

Bytes LevelData(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i % 7 < 3 ? 2 : i * 5 / 3);
    return data;
}

std::vector<std::pair<std::string, Bytes>> ValidFiles()
{
    const Bytes indices = LevelData(8 * 6);
    const std::vector<uint32_t> palette = {0x00FF00FF, 0x00112233, 0x00FFFFFF, 0x00808080, 0x00010203};
    const Bytes pacLzss = FileBytes()
                              .Tag("CGVA", {1, 2, 3, 4})
                              .Palette(palette)
                              .Word(1234)
                              .Word(8765)
                              .Level(8, 6, Lzss(indices))
                              .EndMarker()
                              .bytes;
    const Bytes pacRle =
        FileBytes().Tag("CGVA", {1, 2, 3, 4}).Palette(palette).Level(8, 6, Rle(indices)).EndMarker().bytes;
    const Bytes paa4444 = FileBytes()
                              .Word(0x4444)
                              .Tag("CGVA", {1, 2, 3, 4})
                              .Palette({})
                              .Level(6, 4, Lzss(LevelData(48)))
                              .EndMarker()
                              .bytes;
    const Bytes paa88 = FileBytes().Word(0x8080).Palette({7, 8}).Level(4, 4, Lzss(LevelData(32))).EndMarker().bytes;
    return {{"a.pac", pacLzss}, {"b.pac", pacRle}, {"c.paa", paa4444}, {"d.paa", paa88}};
}

// Loads and checks that a success leaves exactly the plane the reader owns.
int LoadChecked(const Bytes& bytes, const std::string& name)
{
    Picture picture;
    const int result = LoadBytes(picture, bytes, name);
    if (result == 0) {
        EXPECT_TRUE(picture.HasContent());
        EXPECT_GT(picture.PixelCount(), 0);
        EXPECT_LE(picture.paletteSize, 256);
        // Touch every texel so that a plane shorter than its size shows up.
        uint32_t sum = 0;
        for (int64_t i = 0; i < picture.PixelCount(); ++i)
            sum += picture.indices ? picture.indices[i] : picture.pixels[i];
        (void)sum;
    }
    return result;
}

TEST(DamagedFiles, EveryTruncationFailsUntilTheFirstLevelIsComplete)
{
    for (const auto& [name, bytes] : ValidFiles()) {
        ASSERT_EQ(LoadChecked(bytes, name), 0) << name;
        for (size_t length = 0; length < bytes.size(); ++length) {
            const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
            // Only the end marker may go missing.
            EXPECT_EQ(LoadChecked(cut, name), length + 6 >= bytes.size() ? 0 : -1) << name << " cut at " << length;
        }
    }
}

TEST(DamagedFiles, CorruptedBytesNeverCrash)
{
    for (const auto& [name, bytes] : ValidFiles()) {
        for (size_t at = 0; at < bytes.size(); ++at) {
            for (uint8_t value : {uint8_t(bytes[at] ^ 0xFF), uint8_t(bytes[at] ^ 0x01), uint8_t(0x80), uint8_t(0xFF)}) {
                Bytes damaged = bytes;
                damaged[at] = value;
                LoadChecked(damaged, name);
            }
        }
    }
}

} // namespace
