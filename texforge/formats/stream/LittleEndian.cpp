/*
 * Builds and splits integers one byte at a time with shifts, so the result does not depend on the
 * host's byte order; the public functions only fix the byte count.
 */
#include "formats/stream/LittleEndian.h"

namespace {

int64_t ReadLittleEndian(ByteSource& in, int byteCount)
{
    uint32_t value = 0;
    for (int i = 0; i < byteCount; ++i) {
        const int byte = in.Get();
        if (byte < 0)
            return -1;
        value |= static_cast<uint32_t>(byte) << (8 * i);
    }
    // Widened to 64 bits, so that four FF bytes give 4294967295 and stay distinct from the -1 of a
    // failed read.
    return value;
}

void WriteLittleEndian(uint32_t value, ByteSink& out, int byteCount)
{
    // Holds four bytes, so byteCount must not exceed 4.
    uint8_t bytes[4];
    for (int i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    out.Write(bytes, static_cast<size_t>(byteCount));
}

} // namespace

int32_t ReadWord(ByteSource& in)
{
    return static_cast<int32_t>(ReadLittleEndian(in, 2));
}
int32_t ReadInt24(ByteSource& in)
{
    return static_cast<int32_t>(ReadLittleEndian(in, 3));
}

int32_t ReadInt32(ByteSource& in)
{
    const int64_t value = ReadLittleEndian(in, 4);
    return value < 0 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(value));
}

void WriteWord(uint32_t value, ByteSink& out)
{
    WriteLittleEndian(value, out, 2);
}
void WriteInt24(uint32_t value, ByteSink& out)
{
    WriteLittleEndian(value, out, 3);
}
void WriteInt32(uint32_t value, ByteSink& out)
{
    WriteLittleEndian(value, out, 4);
}
