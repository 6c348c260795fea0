/*
 * Packs bytes into run-length packets and unpacks them again. The encoder finds runs and hands
 * each to RleWriter, which gathers short ones as literals until a long run, a full buffer or the
 * end of the data sends them out. Decoding goes by the expected element count, as the packets
 * carry no end mark. The bounds let a caller refuse an impossible size before allocating.
 */
#include "formats/engine/Rle.h"

#include <cstring>

namespace {

constexpr int kMaxPacket = 128;
constexpr int kMinRun = 3; // shorter runs cost less as literal bytes

// Nothing is flushed on destruction: the user must call FlushLiterals after the last run. Runs
// must not exceed kMaxPacket.
class RleWriter {
public:
    explicit RleWriter(ByteSink& out) : out(out) {}

    void EmitRun(int count, uint8_t value)
    {
        if (count >= kMinRun) {
            // Pending literals come earlier in the data, so they must be written before the run.
            FlushLiterals();
            const uint8_t packet[2] = {static_cast<uint8_t>(0x80 | (count - 1)), value};
            out.Write(packet, 2);
            return;
        }
        for (int i = 0; i < count; ++i) {
            literals[literalCount++] = value;
            if (literalCount == kMaxPacket)
                FlushLiterals();
        }
    }

    void FlushLiterals()
    {
        // Without this test an empty buffer would write control byte 0xFF, which reads as a run of
        // 128.
        if (literalCount == 0)
            return;
        out.Put(static_cast<uint8_t>(literalCount - 1));
        out.Write(literals, static_cast<size_t>(literalCount));
        literalCount = 0;
    }

private:
    ByteSink& out;
    uint8_t literals[kMaxPacket];
    int literalCount = 0;
};

} // namespace

void RleEncode(ByteSink& out, const uint8_t* data, size_t size)
{
    RleWriter writer(out);
    uint8_t runValue = 0;
    int runCount = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        // 130 equal bytes become a run of 128 and two literals. For 5 5 5 5 9 the first call emits
        // an empty run, then come 83 05 and 00 09.
        if (runCount < kMaxPacket && b == runValue) {
            ++runCount;
        } else {
            writer.EmitRun(runCount, runValue);
            runCount = 1;
        }
        runValue = b;
    }
    writer.EmitRun(runCount, runValue);
    writer.FlushLiterals();
}

int RleDecode(uint8_t* plane, ByteSource& in, int64_t size)
{
    return RleDecodeElements(plane, in, size, 1);
}

int RleDecodeElements(uint8_t* out, ByteSource& in, int64_t count, int elementSize)
{
    const size_t element = static_cast<size_t>(elementSize);
    int64_t done = 0;
    while (done < count) {
        const int c = in.Get();
        if (c < 0)
            return -1;
        const int64_t length = (c & 0x7F) + 1;
        // A packet that crosses the end of the plane is damaged data.
        if (length > count - done)
            return -1;
        uint8_t* at = out + done * elementSize;
        const size_t bytes = static_cast<size_t>(length) * element;
        if (c & 0x80) {
            // The repeated element is read straight into its first place and copied from there
            // over the rest of the run.
            if (in.Read(at, element) != element)
                return -1;
            if (element == 1) {
                std::memset(at + 1, at[0], bytes - 1);
            } else {
                for (size_t i = element; i < bytes; i += element)
                    std::memcpy(at + i, at, element);
            }
        } else if (in.Read(at, bytes) != bytes) {
            return -1;
        }
        done += length;
    }
    return 0;
}

int64_t RleMaxUnpackedSize(int64_t packedSize)
{
    return RleMaxUnpackedCount(packedSize, 1);
}

int64_t RleMaxUnpackedCount(int64_t packedSize, int elementSize)
{
    // The densest packet is a run of 128 elements: a control byte and one element.
    return packedSize <= 0 ? 0 : (packedSize / (1 + elementSize) + 1) * kMaxPacket;
}
