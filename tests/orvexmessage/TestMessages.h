// Numbered test messages whose every byte follows from the writer and the
// number, so a torn or mixed-up message is always detected.
#pragma once

#include "OrvexMessage.h"
#include "TestMessageBytes.h"

#include <cstdint>
#include <cstring>

namespace orvextest {

inline SOrxMessage MakeMessage(uint32_t writer, uint32_t number)
{
    SOrxMessage message;
    FillTestMessage(&message, writer, number);
    return message;
}

inline uint32_t WriterOf(const SOrxMessage& message)
{
    uint32_t writer;
    std::memcpy(&writer, message.data, 4);
    return writer;
}

inline uint32_t NumberOf(const SOrxMessage& message)
{
    uint32_t number;
    std::memcpy(&number, message.data + 4, 4);
    return number;
}

inline bool IsIntact(const SOrxMessage& message)
{
    const SOrxMessage expected = MakeMessage(WriterOf(message), NumberOf(message));
    return std::memcmp(expected.data, message.data, sizeof message.data) == 0;
}

} // namespace orvextest
