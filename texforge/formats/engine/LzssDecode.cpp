#include "formats/engine/Lzss.h"

#include "formats/engine/LzssWindow.h"
#include "formats/stream/LittleEndian.h"
#include "base/Failure.h"

#include <cstring>

using namespace lzss;

namespace {

// The window is the plane itself: the byte at ring distance d is the one
// produced d bytes ago. Before the first byte the ring holds the fill byte, so
// a reference reaching before the start of the plane reads that. A distance of
// 0 names the ring position about to be overwritten, the byte produced a whole
// window ago.
void CopyReference(uint8_t* plane, int64_t at, int64_t end, int distance, int length)
{
    const int64_t from = at - (distance == 0 ? kWindowSize : distance);
    uint8_t* const to = plane + at;
    if (from >= 0 && distance >= 16 && end - at >= 32) {
        // Two 16-byte blocks that cannot overlap their source; the bytes past
        // length are produced again by the items that follow.
        std::memcpy(to, plane + from, 16);
        std::memcpy(to + 16, plane + from + 16, 16);
        return;
    }
    // Byte by byte: a reference longer than its distance repeats the bytes it
    // is producing.
    for (int i = 0; i < length; ++i)
        to[i] = from + i < 0 ? kFillByte : plane[from + i];
}

} // namespace

int LzssDecode(uint8_t* plane, ByteSource& in, int64_t count)
{
    if (count <= 0)
        return kReadDone;
    int64_t at = 0;
    unsigned flags = 0;
    while (at < count) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            const int c = in.Get();
            if (c < 0)
                return kReadFailed;
            flags = static_cast<unsigned>(c) | 0xFF00;
        }
        if (flags & 1) {
            const int c = in.Get();
            if (c < 0)
                return kReadFailed;
            plane[at++] = static_cast<uint8_t>(c);
        } else {
            const int b0 = in.Get();
            const int b1 = in.Get();
            if (b1 < 0)
                return kReadFailed;
            const int length = (b1 & 0x0F) + kThreshold + 1;
            // A stream that would produce more than the level holds is damaged:
            // refuse it rather than write past the caller's plane.
            if (length > count - at) {
                RecordFailure("%s", ReadResultText(kLzssOverrun));
                return kLzssOverrun;
            }
            CopyReference(plane, at, count, b0 | (b1 & 0xF0) << 4, length);
            at += length;
        }
    }
    const uint32_t stored = static_cast<uint32_t>(ReadInt32(in));
    if (in.Failed())
        return kReadFailed;
    if (stored != Checksum(plane, static_cast<size_t>(count))) {
        RecordFailure("%s", ReadResultText(kLzssChecksumMismatch));
        return kLzssChecksumMismatch;
    }
    return kReadDone;
}

int64_t LzssMaxUnpackedSize(int64_t packedSize)
{
    // A full group of 17 bytes (a flag byte and eight references) gives at most
    // 8 x 18 bytes; a partial group gives less than a full one.
    constexpr int64_t kGroupBytes = 1 + 2 * 8;
    constexpr int64_t kGroupOutput = 8 * kMaxMatch;
    return packedSize <= 0 ? 0 : (packedSize / kGroupBytes + 1) * kGroupOutput;
}
