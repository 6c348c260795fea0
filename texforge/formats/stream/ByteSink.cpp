#include "formats/stream/ByteSink.h"

void ByteBuffer::WriteBytes(const void* data, size_t size)
{
    const auto* in = static_cast<const uint8_t*>(data);
    try {
        bytes.insert(bytes.end(), in, in + size);
    } catch (...) { // out of memory: the stream fails, nothing escapes
        failed = true;
    }
}

void ByteBuffer::Reserve(size_t size)
{
    try {
        bytes.reserve(size);
    } catch (...) { // no room now: the buffer grows as it is written, as without this
    }
}
