/*
 * Copies bytes out of the current window and refills it whenever it runs dry, so one read may span
 * several windows; a memory source has a single window, the whole block.
 */
#include "formats/stream/ByteSource.h"

#include <cstring>

size_t ByteSource::Read(void* destination, size_t size)
{
    auto* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < size) {
        if (cursor == limit && !Refill()) {
            failed = true;
            atEnd = true;
            break;
        }
        size_t chunk = static_cast<size_t>(limit - cursor);
        if (chunk > size - done)
            chunk = size - done;
        std::memcpy(out + done, cursor, chunk);
        cursor += chunk;
        done += chunk;
    }
    return done;
}

MemorySource::MemorySource(const void* data, size_t size) : start(static_cast<const uint8_t*>(data))
{
    cursor = start;
    limit = start + size;
}

bool MemorySource::Skip(int64_t offset)
{
    if (failed)
        return false;
    const int64_t target = Position() + offset;
    // Landing exactly on the end is allowed; only the next read fails.
    if (target < 0 || target > Size()) {
        failed = true;
        return false;
    }
    cursor = start + target;
    return true;
}
