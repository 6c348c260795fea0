// Sends numbered pings to the server and checks that every pong comes back
// once and in order. Usage: orvex_example_client [count] (default 1000).
#include "ExampleMessages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1000u;
    CMessageFront front;
    unsigned sent = 0, received = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received < count) {
        if (sent < count) {
            const SOrxMessage ping = MakeExampleMessage(kPing, sent++);
            PostMessageToServer(&front, &ping);
        } else {
            front.TryToSendMessages();
        }
        SOrxMessage message;
        bool idle = true;
        while (GetClientMessage(&message) == 1) {
            idle = false;
            if (KindOf(message) != kPong || NumberOf(message) != received) {
                std::printf("client: expected pong %u, got kind %u number %u\n", received, KindOf(message),
                            NumberOf(message));
                return 1;
            }
            ++received;
        }
        if (idle && sent == count) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::printf("client: no answer from the server (state %d)\n", front.GetServerAppState());
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const SOrxMessage quit = MakeExampleMessage(kQuit, 0);
    PostMessageToServer(&front, &quit);
    while (front.toServerHead != nullptr)
        front.TryToSendMessages();
    std::printf("client: %u pongs back, in order\n", received);
    return 0;
}
