#include "formats/engine/Rle.h"

#include <cstring>

namespace {

constexpr int kMaxPacket = 128;
constexpr int kMinRun = 3; // shorter runs cost less as literal bytes

class RleWriter {
public:
    explicit RleWriter(ByteSink& out) : out(out) {}

    void EmitRun(int count, uint8_t value)
    {
        if (count >= kMinRun) {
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

int RleDecode(ByteSource& in, uint8_t* plane, int64_t size)
{
    int64_t done = 0;
    while (done < size) {
        const int c = in.Get();
        if (c < 0)
            return -1;
        const int64_t length = (c & 0x7F) + 1;
        // A packet that crosses the end of the plane is damaged data.
        if (length > size - done)
            return -1;
        if (c & 0x80) {
            const int value = in.Get();
            if (value < 0)
                return -1;
            std::memset(plane + done, value, static_cast<size_t>(length));
        } else if (in.Read(plane + done, static_cast<size_t>(length)) != static_cast<size_t>(length)) {
            return -1;
        }
        done += length;
    }
    return 0;
}

int64_t RleMaxUnpackedSize(int64_t packedSize)
{
    // The densest packet is a 2-byte run of 128 bytes.
    return packedSize <= 0 ? 0 : (packedSize / 2 + 1) * kMaxPacket;
}
