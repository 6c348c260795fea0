/* A C program that uses the library as C programs do: it checks that it is
 * attached, creates a front, posts numbered messages to the server as writer
 * 0 and frees the front. Being the only writer, it waits for room before each
 * post, so that every post goes straight into the queue and nothing is still
 * pending when the front is deleted.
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
        while (GetServerMsgCount() >= 500) {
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
    DeleteMessageFront(front);
    return 0;
}
