/*
 * Passes a growing count of final bytes from a producer to waiting readers; the mutex guards the
 * pointer, count and end flag, not the bytes themselves.
 */
#include "base/ProducedBytes.h"

void ProducedBytes::Produced(const uint8_t* newBytes, size_t newCount)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        bytes = newBytes;
        count = newCount;
    }
    more.notify_all();
}

void ProducedBytes::End()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
    }
    more.notify_all();
}

ProducedBytes::Final ProducedBytes::WaitBeyond(size_t have)
{
    std::unique_lock<std::mutex> lock(mutex);
    more.wait(lock, [&] { return count > have || ended; });
    return {bytes, count};
}
