#include "formats/engine/Lzss.h"

#include "formats/engine/LzssWindow.h"
#include "formats/stream/LittleEndian.h"

#include <cstring>

using namespace lzss;

namespace {

// The decoder's window. Every byte produced goes into the ring; the ring is
// handed to the output a wrap at a time instead of byte by byte.
class Window {
public:
    explicit Window(ByteSink& out) : out(out) { std::memset(ring, kFillByte, sizeof ring); }

    void Put(uint8_t c)
    {
        checksum = AddToChecksum(checksum, c);
        ring[r++] = c;
        if (r == kWindowSize) {
            Flush();
            r = 0;
            flushedUpTo = 0;
        }
    }
    // Copies one byte at a time: a reference shorter than its distance repeats
    // the bytes it is producing.
    void Copy(int distance, int length)
    {
        int from = (r - distance) & kPositionMask;
        for (int i = 0; i < length; ++i) {
            Put(ring[from]);
            from = (from + 1) & kPositionMask;
        }
    }
    void Flush()
    {
        out.Write(ring + flushedUpTo, static_cast<size_t>(r - flushedUpTo));
        flushedUpTo = r;
    }
    uint32_t Checksum() const { return checksum; }

private:
    ByteSink& out;
    uint8_t ring[kWindowSize];
    int r = kStartPosition;
    int flushedUpTo = kStartPosition;
    uint32_t checksum = 0;
};

} // namespace

int LzssDecode(int64_t count, ByteSource& in, ByteSink& out)
{
    if (count <= 0)
        return 0;
    Window window(out);
    unsigned flags = 0;
    while (count > 0) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            const int c = in.Get();
            if (c < 0)
                return -1;
            flags = static_cast<unsigned>(c) | 0xFF00;
        }
        if (flags & 1) {
            const int c = in.Get();
            if (c < 0)
                return -1;
            window.Put(static_cast<uint8_t>(c));
            --count;
        } else {
            const int b0 = in.Get();
            const int b1 = in.Get();
            if (b1 < 0)
                return -1;
            const int length = (b1 & 0x0F) + kThreshold + 1;
            // A stream that would produce more than the level holds is damaged:
            // refuse it rather than write past the caller's buffer.
            if (length > count)
                return -1;
            window.Copy(b0 | ((b1 & 0xF0) << 4), length);
            count -= length;
        }
    }
    window.Flush();
    const uint32_t stored = static_cast<uint32_t>(ReadInt32(in));
    if (in.Failed())
        return -1;
    return stored == window.Checksum() && !out.Failed() ? 0 : -1;
}

int64_t LzssMaxUnpackedSize(int64_t packedSize)
{
    // A full group of 17 bytes (a flag byte and eight references) gives at most
    // 8 x 18 bytes; a partial group gives less than a full one.
    constexpr int64_t kGroupBytes = 1 + 2 * 8;
    constexpr int64_t kGroupOutput = 8 * kMaxMatch;
    return packedSize <= 0 ? 0 : (packedSize / kGroupBytes + 1) * kGroupOutput;
}
