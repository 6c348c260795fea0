#include "inspector/Inspection.h"

#include "formats/engine/EngineLayout.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/ReaderSections.h"
#include "formats/engine/Rle.h"
#include "formats/stream/ByteSource.h"
#include "formats/stream/LittleEndian.h"

#include <memory>
#include <new>

// Walks every level of a PAC or PAA file with the readers' own section readers
// and decoders, where the converter itself reads only the first level.

namespace {

// Unpacks one level's data into a scratch plane and notes whether it unpacks
// and why not.
void UnpackLevel(ByteSource& in, const LevelHeader& header, int64_t count, LevelFacts& level)
{
    level.checksum = header.lzss ? Checksum::Unchecked : Checksum::None;
    if (count <= 0) {
        level.damage = "the level has no texels";
        return;
    }
    if (!FileCanBack(in, count, header.lzss ? LzssMaxUnpackedSize : RleMaxUnpackedSize)) {
        level.damage = "the file is too short for the level's packed data";
        return;
    }
    std::unique_ptr<uint8_t[]> plane(new (std::nothrow) uint8_t[static_cast<size_t>(count)]);
    if (!plane) {
        level.damage = "not enough memory to unpack the level";
        return;
    }
    if (header.lzss) {
        const int result = LzssDecode(plane.get(), in, count);
        level.unpacks = result == 0;
        if (level.unpacks) {
            level.checksum = Checksum::Holds;
        } else if (result == kLzssChecksumMismatch) {
            level.checksum = Checksum::Fails;
            level.damage = ReadResultText(kLzssChecksumMismatch);
        } else if (result == kLzssOverrun) {
            level.damage = ReadResultText(kLzssOverrun);
        } else {
            level.damage = "the file ends inside the packed data";
        }
        return;
    }
    level.unpacks = RleDecode(plane.get(), in, count) == 0;
    if (!level.unpacks) {
        level.damage =
            in.AtEnd() ? "the file ends inside the packed data" : "a run-length packet runs past the end of the level";
    }
}

class EngineFile {
public:
    EngineFile(FileFacts& facts, ByteSource& in, bool pac) : facts(facts), pac(pac), in(in), size(in.Remaining()) {}

    // Reads the PAA magic word; true when there is none (the file then starts
    // with its tags or palette and reads as 4:4:4:4).
    bool ReadMagic(int32_t& magic) { return !ReadPaaMagic(in, magic); }

    bool ReadSections()
    {
        TagSummary tags;
        if (!SkipTagSection(in, &tags)) {
            facts.damage = "the tag section is cut short or damaged";
            return false;
        }
        facts.hasAverageColour = tags.hasAverageColour;
        facts.averageColour = tags.averageColour;
        facts.paletteSize = ReadPaletteRecord(in, nullptr);
        if (facts.paletteSize < 0) {
            facts.paletteSize = 0;
            facts.damage = "the palette record is cut short or holds more than 256 colours";
            return false;
        }
        return true;
    }

    // Reads levels up to the end marker.
    void WalkLevels()
    {
        while (NextLevel()) {
        }
    }

private:
    int64_t Offset() const { return size - in.Remaining(); }

    void LevelDamage(const char* what) { facts.damage = "level " + std::to_string(facts.levels.size()) + ": " + what; }

    // Reads one level record; false at the end marker or when the walk cannot
    // go on.
    bool NextLevel()
    {
        if (in.Remaining() == 0) {
            facts.damage = "the file ends without the end marker";
            return false;
        }
        // Six zero bytes end the chain: zero edges where a level would start.
        const int32_t a = ReadWord(in);
        const int32_t b = ReadWord(in);
        if (a == 0 && (b == 0 || in.Failed())) {
            const int32_t rest = ReadWord(in);
            if (in.Failed())
                facts.damage = "the file ends inside the end marker";
            else if (rest != 0)
                LevelDamage("the level has no texels");
            return false;
        }
        LevelHeader header;
        if (in.Failed() || !in.Skip(-4) || !(pac ? ReadPacLevelHeader(in, header) : ReadPaaLevelHeader(in, header))) {
            LevelDamage("the file ends inside the level header");
            return false;
        }
        LevelFacts level;
        level.width = header.width;
        level.height = header.height;
        level.packedSize = header.packedSize;
        level.coding = header.lzss ? "LZSS" : "RLE";
        const int64_t dataStart = Offset();
        UnpackLevel(in, header, int64_t{header.width} * header.height * (pac ? 1 : 2), level);
        const int64_t used = Offset() - dataStart;
        if (level.unpacks && used != header.packedSize) {
            level.damage = "the packed size field says " + std::to_string(header.packedSize) +
                           " bytes, the data takes " + std::to_string(used);
        }
        facts.levels.push_back(level);
        if (level.unpacks)
            return true;
        // Data that does not unpack cannot tell where it ends: the size field
        // has to find the next level.
        return !in.Failed() && in.Skip(dataStart + header.packedSize - Offset());
    }

    FileFacts& facts;
    bool pac;
    ByteSource& in;
    int64_t size;
};

} // namespace

void InspectPac(FileFacts& facts, ByteSource& in)
{
    facts.format = "PAC";
    facts.layout = "palettised";
    EngineFile file(facts, in, true);
    if (file.ReadSections())
        file.WalkLevels();
}

void InspectPaa(FileFacts& facts, ByteSource& in)
{
    facts.format = "PAA";
    EngineFile file(facts, in, false);
    int32_t magic = 0;
    const bool noMagic = file.ReadMagic(magic);
    facts.layout = magic == kPaaMagic88 ? "alpha-grey 8:8" : "ARGB 4:4:4:4";
    if (noMagic)
        facts.layout += ", no magic word";
    if (file.ReadSections())
        file.WalkLevels();
}
