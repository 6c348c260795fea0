/* A C program that uses the library as C programs do: it checks that it is
 * attached, creates a front, posts numbered messages to the server as writer
 * 0, sends what is still pending and frees the front. While the queue is full
 * it sends before posting more, so that its pending list stays short.
 * Usage: orvexmessage_c_poster COUNT */
#include "OrvexMessage.h"
#include "TestMessageBytes.h"

#include <sched.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    const unsigned long count = argc > 1 ? strtoul(argv[1], NULL, 10) : 0;
    char reason[256];
    CMessageFront* front;
    unsigned long number;

    if (GetMessageAreaState(reason, (int)sizeof reason) != 1) {
        printf("not attached: %s\n", reason);
        return 1;
    }
    front = CreateMessageFront();
    if (front == NULL) {
        printf("no front\n");
        return 1;
    }
    for (number = 0; number < count; ++number) {
        SOrxMessage message;
        while (CountPendingMessages(front) > 0) {
            TryToSendMessages(front);
            sched_yield();
        }
        FillTestMessage(&message, 0, (uint32_t)number);
        if (PostMessageToServer(front, &message) != 1) {
            printf("post %lu failed\n", number);
            DeleteMessageFront(front);
            return 1;
        }
    }
    while (CountPendingMessages(front) > 0) {
        TryToSendMessages(front);
        sched_yield();
    }
    DeleteMessageFront(front);
    return 0;
}
