/*
 * Parses the sections that come before a level's packed data, with the source's position as the
 * state they share. Each reader starts where the one before it stopped, so they must run in file
 * order: magic word (PAA), tags, palette, level header. Fields are mostly read first and checked
 * afterwards through the source's failed state, so values count only once a function reports
 * success. The extent functions chain the sections just to learn the first level's edges.
 */
#include "formats/engine/ReaderSections.h"

#include "formats/engine/EngineLayout.h"
#include "formats/stream/LittleEndian.h"
#include "base/Failure.h"

bool ReadPaaMagic(ByteSource& in, int32_t& magic)
{
    magic = ReadWord(in);
    const bool known = magic == kPaaMagic88 || magic == kPaaMagic4444;
    if (!known && !in.Failed())
        in.Skip(-2);
    return known;
}

bool SkipTagSection(ByteSource& in, TagSummary* summary)
{
    // Reads one word ahead: a word other than the signature ends the loop and is given back by the
    // skip of -4 below, so a file without tags passes through unmoved.
    uint32_t code = static_cast<uint32_t>(ReadInt32(in));
    while (!in.Failed() && code == kTagSignature) {
        const uint32_t name = static_cast<uint32_t>(ReadInt32(in));
        uint32_t length = static_cast<uint32_t>(ReadInt32(in));
        // A length of 2^31 or more cannot be a real payload; refusing it also
        // keeps the skip from ever moving backwards.
        if (!in.Failed() && length > 0x7FFFFFFFu) {
            RecordFailure("a tag claims %lu bytes", static_cast<unsigned long>(length));
            return false;
        }
        if (summary && !in.Failed()) {
            ++summary->count;
            // Only the first such tag counts, and a longer payload is accepted. The colour is
            // taken out of the payload itself, so length shrinks by that part and the skip below
            // covers just the rest.
            if (name == kAverageColourTag && length >= kAverageColourTagLength && !summary->hasAverageColour) {
                summary->averageColour = static_cast<uint32_t>(ReadInt32(in));
                summary->hasAverageColour = !in.Failed();
                length -= kAverageColourTagLength;
            }
        }
        if (in.Failed() || !in.Skip(length)) {
            RecordFailure("the file ends inside the tags (byte %lld)", static_cast<long long>(in.Size()));
            return false;
        }
        code = static_cast<uint32_t>(ReadInt32(in));
    }
    // The value after the last tag is the start of the palette record.
    if (in.Failed() || !in.Skip(-4)) {
        RecordFailure("the file ends before the palette (byte %lld)", static_cast<long long>(in.Size()));
        return false;
    }
    return true;
}

int32_t ReadPaletteRecord(ByteSource& in, uint32_t* palette)
{
    const int32_t count = ReadWord(in);
    // This limit is what bounds the writes into the caller's palette, which get no other check.
    if (!in.Failed() && count > kMaxPaletteCount) {
        RecordFailure("the palette claims %d colours (at most %d)", count, kMaxPaletteCount);
        return -1;
    }
    // Three bytes per colour: a full palette of 256 moves the position by 768, exactly as reading
    // it would.
    if (!in.Failed() && !palette)
        in.Skip(int64_t{3} * count);
    for (int32_t i = 0; palette && i < count; ++i)
        palette[i] = static_cast<uint32_t>(ReadInt24(in));
    if (in.Failed()) {
        RecordFailure("the file ends inside the palette (byte %lld)", static_cast<long long>(in.Size()));
        return -1;
    }
    return count;
}

namespace {

bool LevelHeaderRead(const ByteSource& in)
{
    if (!in.Failed())
        return true;
    RecordFailure("the file ends inside a level header (byte %lld)", static_cast<long long>(in.Size()));
    return false;
}

} // namespace

bool ReadPacLevelHeader(ByteSource& in, LevelHeader& level)
{
    level.width = ReadWord(in);
    level.height = ReadWord(in);
    // The markers stand where the edges would, so the first two words decide the packing; after a
    // match the real edges are the next two words.
    level.lzss = level.width == kLzssMarker1 && level.height == kLzssMarker2;
    if (level.lzss) {
        level.width = ReadWord(in);
        level.height = ReadWord(in);
    }
    level.packedSize = ReadInt24(in);
    return LevelHeaderRead(in);
}

bool ReadPaaLevelHeader(ByteSource& in, LevelHeader& level)
{
    // PAA levels have no marker words to test, so the flag is set outright.
    level.lzss = true;
    level.width = ReadWord(in);
    level.height = ReadWord(in);
    level.packedSize = ReadInt24(in);
    return LevelHeaderRead(in);
}

bool FileCanBack(const ByteSource& in, int64_t unpackedSize, int64_t (*maxUnpackedSize)(int64_t))
{
    // The bound is taken over everything left in the file, not the level's packedSize, so passing
    // means only that the data could suffice; unpacking can still fail.
    if (unpackedSize <= maxUnpackedSize(in.Remaining()))
        return true;
    RecordFailure("the file is too short for its first level (%lld bytes cannot unpack to %lld)",
                  static_cast<long long>(in.Remaining()), static_cast<long long>(unpackedSize));
    return false;
}

bool LevelHasTexels(const LevelHeader& level)
{
    if (level.width != 0 && level.height != 0)
        return true;
    RecordFailure("width or height is 0");
    return false;
}

void RecordUnpackFailure(const ByteSource& in)
{
    // Judges by the current position, so call it straight after the failed decode, before anything
    // moves the source.
    if (in.AtEnd())
        RecordFailure("the file ends inside the packed level data (byte %lld)", static_cast<long long>(in.Size()));
    else
        RecordFailure("the packed level data is damaged");
}

namespace {

bool ReadFirstLevelExtent(ByteSource& in, bool paa, int32_t& width, int32_t& height)
{
    int32_t magic = 0;
    // The result is ignored on purpose: an unknown first word is a valid file, and a failed read
    // shows in the check below.
    if (paa)
        ReadPaaMagic(in, magic);
    LevelHeader level;
    if (in.Failed() || !SkipTagSection(in) || ReadPaletteRecord(in, nullptr) < 0 ||
        !(paa ? ReadPaaLevelHeader(in, level) : ReadPacLevelHeader(in, level)))
        return false;
    // Set only on success, and edges of 0 are passed on, since LevelHasTexels is not asked here.
    width = level.width;
    height = level.height;
    return true;
}

} // namespace

bool ReadPacExtent(ByteSource& in, int32_t& width, int32_t& height)
{
    return ReadFirstLevelExtent(in, false, width, height);
}

bool ReadPaaExtent(ByteSource& in, int32_t& width, int32_t& height)
{
    return ReadFirstLevelExtent(in, true, width, height);
}
