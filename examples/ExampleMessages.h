// The message layout the example server and client agree on: the library
// itself never looks inside a message. Every message carries the session of
// the client it belongs to, so that a client can tell its own answers from the
// ones a killed client of earlier was still owed.
#pragma once

#include "OrvexMessage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

enum ExampleKind : uint32_t { kPing = 1, kPong = 2, kQuit = 3, kHello = 4, kWelcome = 5 };

inline SOrxMessage MakeExampleMessage(uint32_t kind, uint32_t number, uint32_t session)
{
    SOrxMessage message = {};
    std::memcpy(message.data, &kind, 4);
    std::memcpy(message.data + 4, &number, 4);
    std::memcpy(message.data + 8, &session, 4);
    return message;
}

inline uint32_t FieldOf(const SOrxMessage& message, int offset)
{
    uint32_t value;
    std::memcpy(&value, message.data + offset, 4);
    return value;
}

inline uint32_t KindOf(const SOrxMessage& message)
{
    return FieldOf(message, 0);
}

inline uint32_t NumberOf(const SOrxMessage& message)
{
    return FieldOf(message, 4);
}

inline uint32_t SessionOf(const SOrxMessage& message)
{
    return FieldOf(message, 8);
}

// Says why the process is not attached to the message area, if it is not.
inline bool IsAttached(const char* program)
{
    char reason[512];
    if (GetMessageAreaState(reason, sizeof reason) == 1)
        return true;
    std::printf("%s: not attached to the message area: %s\n", program, reason);
    return false;
}
