/* The example client in C: sends numbered pings to the server and checks that
 * every pong comes back once and in order. Usage: orvex_example_c_client
 * [count] (default 1000).
 *
 * The shared area outlives a client that was killed, and with it the pongs
 * that client was still owed. So the client starts by clearing the queue
 * addressed to it, then greets the server under a session number of its own
 * until the server answers (a server that is just starting clears its queue,
 * which may drop a greeting), and from then on reads only its own answers.
 * Replies are not addressed: run one client at a time, since a second one
 * would take, and pass over, the answers of the first. */
#include "ExampleMessages.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* No answer for this long means there is no server. */
enum { kPatienceSeconds = 60 };

/* Takes the next message of this session, waiting up to timeoutMs
 * milliseconds for one and passing over the ones of others: 1 and the
 * message, or 0. */
static int TakeOwnMessage(uint32_t session, SOrxMessage* message, int timeoutMs)
{
    while (WaitForClientMessage(message, timeoutMs) == 1) {
        if (SessionOf(message) == session)
            return 1;
    }
    return 0;
}

/* Greets the server every 100 ms until it answers. */
static int Greet(CMessageFront* front, uint32_t session)
{
    const SOrxMessage hello = MakeExampleMessage(kHello, 0, session);
    const time_t deadline = time(NULL) + kPatienceSeconds;
    SOrxMessage message;

    while (time(NULL) < deadline) {
        PostMessageToServer(front, &hello);
        if (TakeOwnMessage(session, &message, 100) && KindOf(&message) == kWelcome)
            return 1;
    }
    return 0;
}

static int Exchange(CMessageFront* front, uint32_t session, unsigned count)
{
    unsigned sent = 0, received = 0;
    time_t deadline = time(NULL) + kPatienceSeconds;
    SOrxMessage message;

    while (received < count) {
        int idle = 1;
        if (sent < count) {
            const SOrxMessage ping = MakeExampleMessage(kPing, sent++, session);
            PostMessageToServer(front, &ping);
        } else {
            TryToSendMessages(front);
        }
        /* Takes what has come; once every ping is out, waits for the rest. */
        while (TakeOwnMessage(session, &message, sent < count ? 0 : 1)) {
            idle = 0;
            if (KindOf(&message) == kWelcome) /* the answer to a repeated greeting */
                continue;
            if (KindOf(&message) != kPong || NumberOf(&message) != received) {
                printf("client: expected pong %u, got kind %u number %u\n", received, (unsigned)KindOf(&message),
                       (unsigned)NumberOf(&message));
                return 0;
            }
            ++received;
        }
        if (!idle) {
            deadline = time(NULL) + kPatienceSeconds;
        } else if (sent == count && time(NULL) > deadline) {
            printf("client: no answer from the server (state %d)\n", GetServerAppState());
            return 0;
        }
    }
    printf("client: %u pongs back, in order\n", received);
    return 1;
}

int main(int argc, char** argv)
{
    const unsigned count = argc > 1 ? (unsigned)strtoul(argv[1], NULL, 10) : 1000u;
    /* Any number that an earlier client is unlikely to have had. */
    const uint32_t session = (uint32_t)time(NULL) * 2654435761u ^ (uint32_t)clock();
    const SOrxMessage quit = MakeExampleMessage(kQuit, 0, session);
    CMessageFront* front;
    int done;

    if (!IsAttached("client"))
        return 1;
    front = CreateMessageFront();
    if (front == NULL) {
        printf("client: out of memory\n");
        return 1;
    }
    ResetClientMessageFront(front);
    if (!Greet(front, session)) {
        printf("client: no answer from the server (state %d)\n", GetServerAppState());
        DeleteMessageFront(front);
        return 1;
    }
    done = Exchange(front, session, count);
    if (done) {
        PostMessageToServer(front, &quit);
        while (CountPendingMessages(front) > 0)
            TryToSendMessages(front);
    }
    DeleteMessageFront(front);
    return done ? 0 : 1;
}
