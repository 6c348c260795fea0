#include "formats/engine/ReaderSections.h"

#include "formats/engine/EngineLayout.h"
#include "formats/stream/LittleEndian.h"

bool SkipTagSection(InputFile& in)
{
    uint32_t code = static_cast<uint32_t>(ReadInt32(in));
    while (!in.Failed() && code == kTagSignature) {
        ReadInt32(in); // the tag's name: every tag is skipped alike
        const uint32_t length = static_cast<uint32_t>(ReadInt32(in));
        // A length of 2^31 or more cannot be a real payload; refusing it also
        // keeps the skip from ever moving backwards.
        if (in.Failed() || length > 0x7FFFFFFFu || !in.Skip(length))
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

bool FileCanBack(const InputFile& in, int64_t unpackedSize, int64_t (*maxUnpackedSize)(int64_t))
{
    return unpackedSize <= maxUnpackedSize(in.Remaining());
}
