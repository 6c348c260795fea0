#include "formats/engine/ReaderSections.h"

#include "formats/engine/EngineLayout.h"
#include "formats/stream/LittleEndian.h"
#include "platform/FailureReason.h"

bool SkipTagSection(InputFile& in)
{
    uint32_t code = static_cast<uint32_t>(ReadInt32(in));
    while (!in.Failed() && code == kTagSignature) {
        ReadInt32(in); // the tag's name: every tag is skipped alike
        const uint32_t length = static_cast<uint32_t>(ReadInt32(in));
        // A length of 2^31 or more cannot be a real payload; refusing it also
        // keeps the skip from ever moving backwards.
        if (!in.Failed() && length > 0x7FFFFFFFu) {
            RecordFailure("a tag claims %lu bytes", static_cast<unsigned long>(length));
            return false;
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

int32_t ReadPaletteRecord(InputFile& in, uint32_t* palette)
{
    const int32_t count = ReadWord(in);
    if (!in.Failed() && count > kMaxPaletteCount) {
        RecordFailure("the palette claims %d colours (at most %d)", count, kMaxPaletteCount);
        return -1;
    }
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

bool FileCanBack(const InputFile& in, int64_t unpackedSize, int64_t (*maxUnpackedSize)(int64_t))
{
    if (unpackedSize <= maxUnpackedSize(in.Remaining()))
        return true;
    RecordFailure("the file is too short for its first level (%lld bytes cannot unpack to %lld)",
                  static_cast<long long>(in.Remaining()), static_cast<long long>(unpackedSize));
    return false;
}

bool ReadLevelSize(InputFile& in, int32_t& width, int32_t& height)
{
    width = ReadWord(in);
    height = ReadWord(in);
    ReadInt24(in); // the packed size: the decoders run on the unpacked size instead
    if (in.Failed()) {
        RecordFailure("the file ends inside the first level's header (byte %lld)", static_cast<long long>(in.Size()));
        return false;
    }
    if (width == 0 || height == 0) {
        RecordFailure("width or height is 0");
        return false;
    }
    return true;
}

void RecordUnpackFailure(const InputFile& in)
{
    if (in.AtEnd())
        RecordFailure("the file ends inside the packed level data (byte %lld)", static_cast<long long>(in.Size()));
    else
        RecordFailure("the packed level data is damaged");
}
