#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

// Bytes that one thread makes final in order, in one buffer, while others
// read them as they come: a texture level's rows on their way from the
// mapping or the word packing to the encoder on a second thread, and to the
// threads that search beside it. Consumers read only bytes already final, so
// no byte is written while it is read.
class ProducedBytes {
public:
    ProducedBytes() = default;
    // count bytes at bytes, all final already: nothing to wait for.
    ProducedBytes(const uint8_t* bytes, size_t count) : bytes(bytes), count(count), ended(true) {}
    ProducedBytes(const ProducedBytes&) = delete;
    ProducedBytes& operator=(const ProducedBytes&) = delete;

    // Producer: the first count bytes at bytes are final. The buffer is the
    // same on every call, and count never falls.
    void Produced(const uint8_t* bytes, size_t count);
    // Producer: no more bytes will come.
    void End();

    struct Final {
        const uint8_t* bytes;
        size_t count;
    };
    // Consumer: waits until more than have bytes are final, or no more will
    // come; then the buffer and its final count (at most have at the end).
    Final WaitBeyond(size_t have);

private:
    std::mutex mutex;
    std::condition_variable more;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    bool ended = false;
};
