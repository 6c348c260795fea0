/*
 * Checks what InspectFile reports about texture and picture files. The tests write files to a
 * temporary folder or take fixtures, inspect them, and compare the FileFacts with fixed values;
 * for intact engine files a second parser, ParsePac or ParsePaa, supplies the expected levels.
 * Damaged files are made by changing the bytes of valid ones, at positions found by LevelPlaces.
 * Damage is reported either for the file or for a single level, and Damaged() must be true for
 * both.
 */
#include "EngineFiles.h"
#include "InspectorFiles.h"
#include "inspector/Inspection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// Every level of the file as the independent parser sees it: size, packed
// size and coding, all unpacking.
void ExpectLevelsOf(const FileFacts& facts, const ParsedTexture& texture)
{
    ASSERT_TRUE(texture.ok);
    // Equal counts are asserted first because the loop indexes both lists with the same i.
    ASSERT_EQ(facts.levels.size(), texture.levels.size());
    for (size_t i = 0; i < facts.levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LevelFacts& level = facts.levels[i];
        const LevelRecord& record = texture.levels[i];
        EXPECT_EQ(level.width, record.width);
        EXPECT_EQ(level.height, record.height);
        // The size is cast to a signed type because packedSize is signed: it is -1 for pictures
        // whose packed size is not given.
        EXPECT_EQ(level.packedSize, static_cast<int64_t>(record.packed.size()));
        EXPECT_TRUE(level.unpacks);
        EXPECT_EQ(level.damage, "");
    }
}

TEST(Inspection, EngineFilesShowLayoutPaletteAverageColourAndEveryLevel)
{
    TempDir dir;
    SaveColourful(dir / "colour.pac");
    SaveColourful(dir / "colour.paa");
    SaveGrey(dir / "grey.paa");
    WriteBytes(dir / "runs.pac", RunLengthPac());

    struct Case {
        std::string name;
        const char* format;
        const char* layout;
        const char* coding;
        Checksum checksum;
    };
    // The run-length file is expected to have no checksum at all, which is a different answer from
    // one that holds.
    const Case cases[] = {
        {"colour.pac", "PAC", "palettised", "LZSS", Checksum::Holds},
        {"colour.paa", "PAA", "ARGB 4:4:4:4", "LZSS", Checksum::Holds},
        {"grey.paa", "PAA", "alpha-grey 8:8", "LZSS", Checksum::Holds},
        {"runs.pac", "PAC", "palettised", "RLE", Checksum::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileFacts facts = InspectFile(dir / c.name);
        const Bytes bytes = ReadBytes(dir / c.name);
        const bool pac = std::string(c.format) == "PAC";
        const ParsedTexture texture = pac ? ParsePac(bytes) : ParsePaa(bytes);
        EXPECT_FALSE(facts.Damaged()) << facts.damage;
        // Format and coding are C strings, so they need STREQ; EXPECT_EQ would compare the two
        // addresses.
        EXPECT_STREQ(facts.format, c.format);
        EXPECT_EQ(facts.layout, c.layout);
        EXPECT_EQ(facts.paletteSize, static_cast<int32_t>(texture.palette.size()));
        // An average colour must be reported exactly when the parser found a tag, and its value is
        // that of the first tag.
        EXPECT_EQ(facts.hasAverageColour, !texture.tagValues.empty());
        if (!texture.tagValues.empty()) {
            EXPECT_EQ(facts.averageColour, texture.tagValues[0]);
        }
        ExpectLevelsOf(facts, texture);
        for (const LevelFacts& level : facts.levels) {
            EXPECT_STREQ(level.coding, c.coding);
            EXPECT_EQ(level.checksum, c.checksum);
        }
    }
    // 64 x 32 halves down to 4 x 2.
    EXPECT_EQ(InspectFile(dir / "colour.pac").levels.size(), 5u);
}

// A PAA file without a magic word reads as 4:4:4:4, as the converter reads it.
TEST(Inspection, PaaWithoutMagicWordIsArgb4444)
{
    TempDir dir;
    // A 2 x 2 level of 16-bit texels unpacks to 8 bytes, the length given to Lzss.
    WriteBytes(dir / "bare.paa",
               FileBytes().Tag("CGVA", {9, 8, 7, 6}).Palette({}).Level(2, 2, Lzss(Bytes(8, 0x5A))).EndMarker().bytes);
    const FileFacts facts = InspectFile(dir / "bare.paa");
    EXPECT_FALSE(facts.Damaged()) << facts.damage;
    EXPECT_EQ(facts.layout, "ARGB 4:4:4:4, no magic word");
    // The tag bytes 9, 8, 7, 6 are read as a little-endian word, so the last byte becomes the
    // highest.
    EXPECT_EQ(facts.averageColour, 0x06070809u);
    ASSERT_EQ(facts.levels.size(), 1u);
    EXPECT_EQ(facts.levels[0].checksum, Checksum::Holds);
}

TEST(Inspection, PicturesShowOneLevel)
{
    TempDir dir;
    WriteBytes(dir / "flat.tga", MakeFlatTga32(12, 5, 0x80402010));
    const FileFacts tga = InspectFile(dir / "flat.tga");
    EXPECT_FALSE(tga.Damaged()) << tga.damage;
    EXPECT_STREQ(tga.format, "TGA");
    EXPECT_EQ(tga.layout, "true colour, 32 bits per pixel");
    ASSERT_EQ(tga.levels.size(), 1u);
    EXPECT_EQ(tga.levels[0].width, 12);
    EXPECT_EQ(tga.levels[0].height, 5);
    EXPECT_EQ(tga.levels[0].packedSize, 12 * 5 * 4);
    EXPECT_STREQ(tga.levels[0].coding, "raw");

    const FileFacts mapped = InspectFile(std::string(TEXFORGE_FIXTURES) + "/tga/im-palette-rle.tga");
    EXPECT_FALSE(mapped.Damaged()) << mapped.damage;
    EXPECT_EQ(mapped.layout, "colour-mapped, 8 bits per pixel");
    EXPECT_GT(mapped.paletteSize, 0);
    ASSERT_EQ(mapped.levels.size(), 1u);
    EXPECT_STREQ(mapped.levels[0].coding, "RLE");
    // For run-length and LZW pictures the inspector gives no packed size and reports -1, whereas a
    // raw TGA has one that follows from its dimensions, 12 x 5 x 4 = 240.
    EXPECT_EQ(mapped.levels[0].packedSize, -1);

    const FileFacts gif = InspectFile(std::string(TEXFORGE_FIXTURES) + "/gif/rose.gif");
    EXPECT_FALSE(gif.Damaged()) << gif.damage;
    EXPECT_STREQ(gif.format, "GIF");
    EXPECT_EQ(gif.paletteSize, 256);
    ASSERT_EQ(gif.levels.size(), 1u);
    EXPECT_EQ(gif.levels[0].width, 70);
    EXPECT_EQ(gif.levels[0].height, 46);
    EXPECT_EQ(gif.levels[0].packedSize, -1);
    EXPECT_STREQ(gif.levels[0].coding, "LZW");
}

// One change to a valid file, and what the inspector must say about it: the
// damaged level (-1: none), its reason, or the reason outside the levels.
struct Damage {
    const char* label;
    const char* file; // "colour.pac" or "colour.paa"
    // Edits the file's bytes in place. The level positions it receives are those of the intact
    // file.
    std::function<void(Bytes&, const std::vector<LevelPlace>&)> change;
    int level;
    // The start of the expected reason; null accepts any reason that is not empty.
    const char* levelDamage;
    // Compared in full, unlike levelDamage; an empty text means that no damage outside the levels
    // may be reported.
    const char* fileDamage;
    // The number of levels reported, damaged one included: a cut in the data of level 3 leaves 4,
    // a cut in its header leaves 3.
    size_t levelsSeen;
};

TEST(Inspection, NamesTheDamagedLevel)
{
    // The edits follow the layout of a level: a three-byte packed size right before the data and a
    // four-byte checksum as its last bytes, so end - 1 and end - 4 are the checksum's last and
    // first byte. The end marker takes 6 bytes; dropping 3 cuts it in half, dropping 6 removes it
    // whole. A flip in the middle of packed data can fail in several ways, so that case names no
    // reason.
    const Damage cases[] = {
        {"flipped checksum byte", "colour.pac", [](Bytes& b, auto& at) { b[at[2].end - 1] ^= 0x01; }, 2,
         "the checksum does not match", "", 5},
        {"flipped checksum byte of a PAA level", "colour.paa", [](Bytes& b, auto& at) { b[at[3].end - 4] ^= 0x80; }, 3,
         "the checksum does not match", "", 5},
        {"flipped byte inside the packed data", "colour.pac",
         [](Bytes& b, auto& at) { b[(at[1].data + at[1].end) / 2] ^= 0x40; }, 1, nullptr, "", 5},
        {"packed size field one too large", "colour.pac", [](Bytes& b, auto& at) { ++b[at[1].data - 3]; }, 1,
         "the packed size field says", "", 5},
        {"cut inside a level's data", "colour.pac", [](Bytes& b, auto& at) { b.resize(at[3].data + 2); }, 3,
         "the file ", "", 4},
        {"cut inside a level's header", "colour.paa", [](Bytes& b, auto& at) { b.resize(at[3].header + 3); }, -1,
         nullptr, "level 3: the file ends inside the level header", 3},
        {"cut inside the end marker", "colour.pac", [](Bytes& b, auto&) { b.resize(b.size() - 3); }, -1, nullptr,
         "the file ends inside the end marker", 5},
        {"cut before the end marker", "colour.paa", [](Bytes& b, auto&) { b.resize(b.size() - 6); }, -1, nullptr,
         "the file ends without the end marker", 5},
    };
    TempDir dir;
    SaveColourful(dir / "colour.pac");
    SaveColourful(dir / "colour.paa");
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes bytes = ReadBytes(dir / c.file);
        c.change(bytes, LevelPlaces(bytes, std::string(c.file) == "colour.pac"));
        // The original name stays at the end of the path because InspectFile goes by the
        // extension.
        const std::string path = dir / ("damaged-" + std::string(c.file));
        WriteBytes(path, bytes);
        const FileFacts facts = InspectFile(path);
        EXPECT_TRUE(facts.Damaged());
        EXPECT_EQ(facts.damage, c.fileDamage);
        ASSERT_EQ(facts.levels.size(), c.levelsSeen);
        for (size_t i = 0; i < facts.levels.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            const LevelFacts& level = facts.levels[i];
            // Damage must stay with its level: the others still have to unpack and carry no
            // reason, including those after the damaged one.
            if (static_cast<int>(i) != c.level) {
                EXPECT_TRUE(level.unpacks);
                EXPECT_EQ(level.damage, "");
            } else {
                EXPECT_NE(level.damage, "");
                if (c.levelDamage) {
                    // rfind with position 0 can match at the start alone, which makes this a
                    // "starts with" test.
                    EXPECT_EQ(level.damage.rfind(c.levelDamage, 0), 0u) << level.damage;
                }
            }
        }
    }
}

TEST(Inspection, BrokenHeadersAndPicturesAreDamaged)
{
    TempDir dir;
    // A palette count of 257 is one more than the largest allowed.
    WriteBytes(dir / "palette.pac", FileBytes().Word(257).Int32(0).Int32(0).bytes);
    // A run of 20 texels in a 4 x 4 level.
    WriteBytes(dir / "overrun.pac", FileBytes().Palette({1}).Level(4, 4, {0x93, 0}).EndMarker().bytes);
    // The CGVA tag has 2 value bytes where an intact one has 4, and the file ends there.
    WriteBytes(dir / "tag.paa", FileBytes().Word(0x4444).Tag("CGVA", {1, 2}).bytes);
    Bytes tga = MakeFlatTga32(4, 4, 0xFF000000);
    tga.resize(tga.size() - 1);
    WriteBytes(dir / "short.tga", tga);
    WriteBytes(dir / "text.gif", {'h', 'e', 'l', 'l', 'o'});
    WriteBytes(dir / "notes.txt", {'x'});

    // A null reason means that any text will do. The empty one for overrun.pac is a real
    // expectation: its damage belongs to the level and is checked after the loop. missing.pac is
    // never written.
    const std::pair<const char*, const char*> cases[] = {
        {"palette.pac", "the palette record is cut short or holds more than 256 colours"},
        {"overrun.pac", ""},
        {"tag.paa", "the tag section is cut short or damaged"},
        {"short.tga", nullptr},
        {"text.gif", nullptr},
        {"notes.txt", "not a .pac, .paa, .tga, .gif, .png, .jpg or .jpeg file"},
        {"missing.pac", "cannot be opened"},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        const FileFacts facts = InspectFile(dir / name);
        EXPECT_TRUE(facts.Damaged());
        if (damage) {
            EXPECT_EQ(facts.damage, damage);
        }
    }
    const FileFacts overrun = InspectFile(dir / "overrun.pac");
    ASSERT_EQ(overrun.levels.size(), 1u);
    // The packet byte 0x93 is a run of 0x13 + 1 = 20 texels, and the level has room for 16.
    EXPECT_EQ(overrun.levels[0].damage, "a run-length packet runs past the end of the level");
}

} // namespace

namespace {

// Every cut of a valid file is damaged (the end marker goes first), and no cut
// or flipped byte may crash the walk or read out of bounds (the sanitizer
// build runs this too).
TEST(Inspection, EveryCutIsDamagedAndNoChangeCrashes)
{
    TempDir dir;
    SaveColourful(dir / "colour.pac");
    SaveGrey(dir / "grey.paa");
    WriteBytes(dir / "runs.pac", RunLengthPac());
    for (const char* name : {"colour.pac", "grey.paa", "runs.pac"}) {
        SCOPED_TRACE(name);
        const Bytes valid = ReadBytes(dir / name);
        // Takes the extension from the dot onwards, giving "changed.pac" or "changed.paa", so that
        // the changed file is inspected as the same format.
        const std::string path = dir / ("changed" + std::string(name).substr(std::string(name).find('.')));
        // Starts at 0, so the empty file counts as a cut too, and stops one byte short of the
        // whole file, which would be valid.
        for (size_t size = 0; size < valid.size(); ++size) {
            // A new file each time: rewriting one in place makes the file
            // system flush it to disk at every close.
            std::remove(path.c_str());
            WriteBytes(path, Bytes(valid.begin(), valid.begin() + static_cast<long>(size)));
            EXPECT_TRUE(InspectFile(path).Damaged()) << "cut to " << size << " bytes";
        }
        // Every third byte is changed, one per file, which limits the number of files written
        // while still reaching all parts of the format.
        for (size_t at = 0; at < valid.size(); at += 3) {
            Bytes changed = valid;
            changed[at] ^= 0xA5;
            std::remove(path.c_str());
            WriteBytes(path, changed);
            // The result is not checked: runs.pac has no checksum, so a changed texel value there
            // leaves a file that still reads as valid. What counts is that the call returns.
            InspectFile(path);
        }
    }
}

} // namespace
