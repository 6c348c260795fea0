#include "formats/stream/ByteSink.h"

#include <cstring>

void ByteBuffer::WriteBytes(const void* data, size_t size)
{
    const auto* in = static_cast<const uint8_t*>(data);
    try {
        bytes.insert(bytes.end(), in, in + size);
    } catch (...) { // out of memory: the stream fails, nothing escapes
        failed = true;
    }
}

void FixedBuffer::WriteBytes(const void* data, size_t size)
{
    if (size > capacity - used) {
        failed = true;
        return;
    }
    std::memcpy(start + used, data, size);
    used += size;
}
