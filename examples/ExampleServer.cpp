// Answers every ping from a client with a pong of the same number, until a
// client says quit. Run it first, then orvex_example_client.
//
// The shared area outlives a client that was killed, and with it the pings
// that client left: the server starts by clearing the queue addressed to it.
#include "ExampleMessages.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    if (!IsAttached("server"))
        return 1;
    CMessageFront front;
    front.ResetServerMessageFront();
    front.SetServerAppState(1); // "serving", for clients that care to look
    std::printf("server: waiting for clients\n");
    unsigned answered = 0;
    for (;;) {
        // Sleeps until a client writes; while answers wait for room in the
        // client's queue, it wakes every millisecond to send them.
        SOrxMessage message;
        if (WaitForServerMessage(&message, front.toClientHead != nullptr ? 1 : 100) == 0) {
            front.TryToSendMessages();
            continue;
        }
        if (KindOf(&message) == kQuit)
            break;
        if (KindOf(&message) == kHello) {
            const SOrxMessage welcome = MakeExampleMessage(kWelcome, 0, SessionOf(&message));
            PostMessageToClient(&front, &welcome);
        } else if (KindOf(&message) == kPing) {
            const SOrxMessage pong = MakeExampleMessage(kPong, NumberOf(&message), SessionOf(&message));
            PostMessageToClient(&front, &pong);
            ++answered;
        }
    }
    while (front.toClientHead != nullptr) {
        front.TryToSendMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    front.SetServerAppState(0);
    std::printf("server: answered %u pings\n", answered);
    return 0;
}
