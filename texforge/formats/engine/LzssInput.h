#pragma once

#include "base/ProducedBytes.h"

#include <cstddef>
#include <cstdint>

namespace lzss {

// The bytes to pack, read in order: up to size of them, as they become final.
// Only the bytes already known final are read without asking, so a level's
// rows are packed while they are still being produced. Each thread of an
// encoder reads through its own.
class Input {
public:
    Input(ProducedBytes& source, size_t size) : source(source), size(size) {}

    // Whether byte next (the one after those read so far) is there to read.
    bool Has(size_t next) { return next < limit || WaitFor(next); }
    uint8_t operator[](size_t i) const { return data[i]; }
    const uint8_t* Data() const { return data; }
    // The bytes known final so far.
    size_t Final() const { return limit; }
    ProducedBytes& Source() const { return source; }
    size_t Size() const { return size; }

private:
    // Off the hot path: the encoder reaches the end of the final bytes once
    // per row or two of a level being produced, or once when all are final.
    __attribute__((noinline)) bool WaitFor(size_t next)
    {
        if (next >= size || ended)
            return false;
        const ProducedBytes::Final final = source.WaitBeyond(next);
        data = final.bytes;
        limit = final.count < size ? final.count : size;
        ended = limit <= next;
        return !ended;
    }

    ProducedBytes& source;
    const size_t size;
    const uint8_t* data = nullptr;
    size_t limit = 0;
    bool ended = false;
};

} // namespace lzss
