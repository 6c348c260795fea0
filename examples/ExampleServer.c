/* The example server in C: answers every ping from a client with a pong of
 * the same number, until a client says quit. Run it first, then a client
 * (orvex_example_c_client, or the C++ orvex_example_client).
 *
 * The shared area outlives a client that was killed, and with it the pings
 * that client left: the server starts by clearing the queue addressed to it. */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#endif

#include "ExampleMessages.h"

#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>
static void SleepOneMillisecond(void)
{
    Sleep(1);
}
#else
#include <time.h>
static void SleepOneMillisecond(void)
{
    const struct timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, NULL);
}
#endif

int main(void)
{
    CMessageFront* front;
    unsigned answered = 0;

    if (!IsAttached("server"))
        return 1;
    front = CreateMessageFront();
    if (front == NULL) {
        printf("server: out of memory\n");
        return 1;
    }
    ResetServerMessageFront(front);
    SetServerAppState(1); /* "serving", for clients that care to look */
    printf("server: waiting for clients\n");
    for (;;) {
        /* Sleeps until a client writes; while answers wait for room in the
         * client's queue, it wakes every millisecond to send them. */
        SOrxMessage message, answer;
        if (WaitForServerMessage(&message, CountPendingMessages(front) > 0 ? 1 : 100) == 0) {
            TryToSendMessages(front);
            continue;
        }
        if (KindOf(&message) == kQuit)
            break;
        if (KindOf(&message) == kHello) {
            answer = MakeExampleMessage(kWelcome, 0, SessionOf(&message));
            PostMessageToClient(front, &answer);
        } else if (KindOf(&message) == kPing) {
            answer = MakeExampleMessage(kPong, NumberOf(&message), SessionOf(&message));
            PostMessageToClient(front, &answer);
            ++answered;
        }
    }
    while (CountPendingMessages(front) > 0) {
        TryToSendMessages(front);
        SleepOneMillisecond();
    }
    DeleteMessageFront(front);
    SetServerAppState(0);
    printf("server: answered %u pings\n", answered);
    return 0;
}
