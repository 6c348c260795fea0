/* The bytes of the numbered test messages, for the C and the C++ test
 * programs alike: every byte follows from the writer and the number, so a
 * torn or mixed-up message is always detected. */
#ifndef ORVEXTEST_MESSAGE_BYTES_H
#define ORVEXTEST_MESSAGE_BYTES_H

#include "OrvexMessage.h"

#include <stdint.h>
#include <string.h>

static inline void FillTestMessage(SOrxMessage* message, uint32_t writer, uint32_t number)
{
    uint32_t i;
    memcpy(message->data, &writer, 4);
    memcpy(message->data + 4, &number, 4);
    for (i = 8; i < 132; ++i)
        message->data[i] = (unsigned char)(writer * 31 + number * 7 + i);
}

#endif
