#include "formats/engine/ReaderSections.h"

#include "formats/engine/EngineLayout.h"
#include "formats/stream/LittleEndian.h"

bool SkipTagSection(InputFile& in, TagSummary* summary)
{
    uint32_t code = static_cast<uint32_t>(ReadInt32(in));
    while (!in.Failed() && code == kTagSignature) {
        const uint32_t name = static_cast<uint32_t>(ReadInt32(in));
        uint32_t length = static_cast<uint32_t>(ReadInt32(in));
        // A length of 2^31 or more cannot be a real payload; refusing it also
        // keeps the skip from ever moving backwards.
        if (in.Failed() || length > 0x7FFFFFFFu)
            return false;
        if (summary) {
            ++summary->count;
            if (name == kAverageColourTag && length >= kAverageColourTagLength && !summary->hasAverageColour) {
                summary->averageColour = static_cast<uint32_t>(ReadInt32(in));
                summary->hasAverageColour = !in.Failed();
                length -= kAverageColourTagLength;
            }
        }
        if (!in.Skip(length))
            return false;
        code = static_cast<uint32_t>(ReadInt32(in));
    }
    // The value after the last tag is the start of the palette record.
    return !in.Failed() && in.Skip(-4);
}

int32_t ReadPaletteRecord(InputFile& in, uint32_t* palette)
{
    const int32_t count = ReadWord(in);
    if (in.Failed() || count > kMaxPaletteCount)
        return -1;
    if (!palette)
        return in.Skip(int64_t{3} * count) ? count : -1;
    for (int32_t i = 0; i < count; ++i)
        palette[i] = static_cast<uint32_t>(ReadInt24(in));
    return in.Failed() ? -1 : count;
}

bool ReadPacLevelHeader(InputFile& in, LevelHeader& level)
{
    level.width = ReadWord(in);
    level.height = ReadWord(in);
    level.lzss = level.width == kLzssMarker1 && level.height == kLzssMarker2;
    if (level.lzss) {
        level.width = ReadWord(in);
        level.height = ReadWord(in);
    }
    level.packedSize = ReadInt24(in);
    return !in.Failed();
}

bool ReadPaaLevelHeader(InputFile& in, LevelHeader& level)
{
    level.lzss = true;
    level.width = ReadWord(in);
    level.height = ReadWord(in);
    level.packedSize = ReadInt24(in);
    return !in.Failed();
}

bool FileCanBack(const InputFile& in, int64_t unpackedSize, int64_t (*maxUnpackedSize)(int64_t))
{
    return unpackedSize <= maxUnpackedSize(in.Remaining());
}
