#pragma once

#include <cstddef>
#include <cstdint>

// A byte input with a failed state, read one byte at a time without a virtual
// call per byte: the base class hands out bytes from the current window and asks
// the derived class for the next window only when it runs dry.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The next byte (0..255), or -1 at the end of the input; reading past the
    // end puts the source into the failed state.
    int Get()
    {
        if (cursor == limit && !Refill()) {
            failed = true;
            atEnd = true;
            return -1;
        }
        return *cursor++;
    }

    // Copies up to size bytes; returns how many were copied. A short read fails
    // the source like Get() does.
    size_t Read(void* destination, size_t size);

    bool Failed() const { return failed; }
    bool AtEnd() const { return atEnd; }
    bool Good() const { return !failed; }

protected:
    // Makes [cursor, limit) the next non-empty window; false at the end.
    virtual bool Refill() = 0;

    const uint8_t* cursor = nullptr;
    const uint8_t* limit = nullptr;
    bool failed = false;
    bool atEnd = false;
};

// Presents a block of memory as a byte source (the encoders read their level
// data through it).
class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, size_t size);

protected:
    bool Refill() override { return false; }
};
