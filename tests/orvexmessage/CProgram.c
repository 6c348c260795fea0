/* A C program that uses the library as C programs do. It checks that it is
 * attached, then plays one of two roles with numbered messages of writer 0:
 *   post COUNT  creates a front, posts COUNT messages to the server, sends
 *               what is still pending and frees the front. While the queue is
 *               full it sends before posting more, so that its pending list
 *               stays short.
 *   wait COUNT  takes COUNT messages addressed to the server, sleeping in
 *               WaitForServerMessage while none is waiting, and checks that
 *               each comes whole and in order.
 * Usage: orvexmessage_c_program post|wait COUNT */
#include "OrvexMessage.h"
#include "TestMessageBytes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Post(unsigned long count)
{
    CMessageFront* front = CreateMessageFront();
    unsigned long number;

    if (front == NULL) {
        printf("no front\n");
        return 1;
    }
    for (number = 0; number < count; ++number) {
        SOrxMessage message;
        while (CountPendingMessages(front) > 0)
            TryToSendMessages(front);
        FillTestMessage(&message, 0, (uint32_t)number);
        if (PostMessageToServer(front, &message) != 1) {
            printf("post %lu failed\n", number);
            DeleteMessageFront(front);
            return 1;
        }
    }
    while (CountPendingMessages(front) > 0)
        TryToSendMessages(front);
    DeleteMessageFront(front);
    return 0;
}

static int Wait(unsigned long count)
{
    unsigned long number;

    for (number = 0; number < count; ++number) {
        SOrxMessage message, expected;
        if (WaitForServerMessage(&message, 30000) != 1) {
            printf("nothing came within 30 s after %lu messages\n", number);
            return 1;
        }
        FillTestMessage(&expected, 0, (uint32_t)number);
        if (memcmp(message.data, expected.data, sizeof message.data) != 0) {
            printf("message %lu is not the one expected\n", number);
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    const char* role = argc > 1 ? argv[1] : "";
    const unsigned long count = argc > 2 ? strtoul(argv[2], NULL, 10) : 0;
    char reason[256];

    if (GetMessageAreaState(reason, (int)sizeof reason) != 1) {
        printf("not attached: %s\n", reason);
        return 1;
    }
    if (strcmp(role, "post") == 0)
        return Post(count);
    if (strcmp(role, "wait") == 0)
        return Wait(count);
    printf("usage: orvexmessage_c_program post|wait COUNT\n");
    return 2;
}
