// The message layout the example server and client agree on: the library
// itself never looks inside a message.
#pragma once

#include "OrvexMessage.h"

#include <cstdint>
#include <cstring>

enum ExampleKind : uint32_t { kPing = 1, kPong = 2, kQuit = 3 };

inline SOrxMessage MakeExampleMessage(uint32_t kind, uint32_t number)
{
    SOrxMessage message = {};
    std::memcpy(message.data, &kind, 4);
    std::memcpy(message.data + 4, &number, 4);
    return message;
}

inline uint32_t KindOf(const SOrxMessage& message)
{
    uint32_t kind;
    std::memcpy(&kind, message.data, 4);
    return kind;
}

inline uint32_t NumberOf(const SOrxMessage& message)
{
    uint32_t number;
    std::memcpy(&number, message.data + 4, 4);
    return number;
}
