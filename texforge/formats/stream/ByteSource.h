#pragma once

#include <cstddef>
#include <cstdint>

// A byte input of known size with a failed state, read one byte at a time
// without a virtual call per byte: the base class hands out bytes from the
// current window and asks the derived class for the next window only when it
// runs dry. The readers take any source: a file (InputFile) or a block of
// memory (MemorySource).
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

    // Moves the read position by offset bytes (either direction). Moving before
    // the start or past the end fails the source and returns false.
    virtual bool Skip(int64_t offset) = 0;

    // Offset of the next byte to read, the size of the input, and the bytes
    // not yet read.
    virtual int64_t Position() const = 0;
    virtual int64_t Size() const = 0;
    int64_t Remaining() const { return Size() - Position(); }

protected:
    // Makes [cursor, limit) the next non-empty window; false at the end.
    virtual bool Refill() = 0;

    const uint8_t* cursor = nullptr;
    const uint8_t* limit = nullptr;
    bool failed = false;
    bool atEnd = false;
};

// Presents a block of memory as a byte source: the encoders read their level
// data through it, and tests and fuzz targets load pictures from memory.
class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, size_t size);

    bool Skip(int64_t offset) override;
    int64_t Position() const override { return cursor - start; }
    int64_t Size() const override { return limit - start; }

protected:
    bool Refill() override { return false; }

private:
    const uint8_t* start;
};
