/*
 * Writes the parts of a texture's level chain: a level's edges, its packed size and bytes, and the
 * marker that closes the chain. Limits are checked before a function writes its first byte, so a
 * refused value leaves nothing of that part in the sink.
 */
#include "formats/engine/LevelWriting.h"

#include "formats/engine/EngineLayout.h"
#include "formats/stream/LittleEndian.h"
#include "base/Failure.h"

int WriteLevelSize(ByteSink& out, int32_t width, int32_t height)
{
    if (width < 0 || height < 0 || width > kMaxLevelEdge || height > kMaxLevelEdge) {
        RecordFailure("a texture level holds at most %d x %d pixels, not %d x %d", kMaxLevelEdge, kMaxLevelEdge, width,
                      height);
        return -1;
    }
    WriteWord(static_cast<uint32_t>(width), out);
    WriteWord(static_cast<uint32_t>(height), out);
    return 0;
}

int WritePackedLevel(ByteSink& out, const ByteBuffer& packed)
{
    // The level pipeline takes no result from its packers, so a buffer that ran out of memory is
    // noticed here.
    if (packed.Failed()) {
        RecordFailure("out of memory");
        return -1;
    }
    if (packed.Size() == 0 || packed.Size() > static_cast<uint64_t>(kMaxPackedLevelSize)) {
        RecordFailure("a packed level of %llu bytes does not fit the texture format",
                      static_cast<unsigned long long>(packed.Size()));
        return -1;
    }
    WriteInt24(static_cast<uint32_t>(packed.Size()), out);
    out.Write(packed.Data(), packed.Size());
    return out.Failed() ? -1 : 0;
}

void WriteEndMarker(ByteSink& out)
{
    const uint8_t zeros[kEndMarkerBytes] = {};
    out.Write(zeros, sizeof zeros);
}
