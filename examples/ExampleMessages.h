/* The message layout the example servers and clients agree on (the C and the
 * C++ ones alike, so that any server answers any client): the library itself
 * never looks inside a message. Every message carries the session of the
 * client it belongs to, so that a client can tell its own answers from the
 * ones a killed client of earlier was still owed. */
#ifndef EXAMPLE_MESSAGES_H
#define EXAMPLE_MESSAGES_H

#include "OrvexMessage.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum ExampleKind { kPing = 1, kPong = 2, kQuit = 3, kHello = 4, kWelcome = 5 };

static inline SOrxMessage MakeExampleMessage(uint32_t kind, uint32_t number, uint32_t session)
{
    SOrxMessage message;
    memset(&message, 0, sizeof message);
    memcpy(message.data, &kind, 4);
    memcpy(message.data + 4, &number, 4);
    memcpy(message.data + 8, &session, 4);
    return message;
}

static inline uint32_t FieldOf(const SOrxMessage* message, int offset)
{
    uint32_t value;
    memcpy(&value, message->data + offset, 4);
    return value;
}

static inline uint32_t KindOf(const SOrxMessage* message)
{
    return FieldOf(message, 0);
}

static inline uint32_t NumberOf(const SOrxMessage* message)
{
    return FieldOf(message, 4);
}

static inline uint32_t SessionOf(const SOrxMessage* message)
{
    return FieldOf(message, 8);
}

/* Says why the process is not attached to the message area, if it is not. */
static inline int IsAttached(const char* program)
{
    char reason[512];
    if (GetMessageAreaState(reason, (int)sizeof reason) == 1)
        return 1;
    printf("%s: not attached to the message area: %s\n", program, reason);
    return 0;
}

#endif
