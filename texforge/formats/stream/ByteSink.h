#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A byte output with a failed state. Once failed, further writes are ignored,
// so a writer may check the state once after a run of writes.
class ByteSink {
public:
    virtual ~ByteSink() = default;

    void Write(const void* data, size_t size)
    {
        if (!failed && size > 0)
            WriteBytes(data, size);
    }
    void Put(uint8_t byte) { Write(&byte, 1); }

    bool Failed() const { return failed; }
    // Fails the stream for a reason outside it, such as a producer that ran
    // out of memory: whoever checks the stream sees the write as failed.
    void MarkFailed() { failed = true; }

protected:
    virtual void WriteBytes(const void* data, size_t size) = 0;

    bool failed = false;
};

// A growable in-memory byte stream; an allocation failure fails the stream.
class ByteBuffer final : public ByteSink {
public:
    const uint8_t* Data() const { return bytes.data(); }
    size_t Size() const { return bytes.size(); }
    // Makes room for size bytes in all, so that writing up to them moves
    // nothing; without the memory, the buffer grows as it goes instead.
    void Reserve(size_t size);

protected:
    void WriteBytes(const void* data, size_t size) override;

private:
    std::vector<uint8_t> bytes;
};
