// Sends numbered pings to the server and checks that every pong comes back
// once and in order. Usage: orvex_example_client [count] (default 1000).
//
// The shared area outlives a client that was killed, and with it the pongs
// that client was still owed. So the client starts by clearing the queue
// addressed to it, then greets the server under a session number of its own
// until the server answers (a server that is just starting clears its queue,
// which may drop a greeting), and from then on reads only its own answers.
#include "ExampleMessages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// No answer for this long means there is no server.
constexpr auto kPatience = std::chrono::seconds(60);

// Takes the next message of this session, passing over the ones of others.
bool TakeOwnMessage(uint32_t session, SOrxMessage& message)
{
    while (GetClientMessage(&message) == 1)
        if (SessionOf(&message) == session)
            return true;
    return false;
}

bool Greet(CMessageFront& front, uint32_t session)
{
    const SOrxMessage hello = MakeExampleMessage(kHello, 0, session);
    const auto deadline = Clock::now() + kPatience;
    auto nextHello = Clock::now();
    for (SOrxMessage message; Clock::now() < deadline;) {
        if (Clock::now() >= nextHello) {
            PostMessageToServer(&front, &hello);
            nextHello += std::chrono::milliseconds(100);
        }
        front.TryToSendMessages();
        if (TakeOwnMessage(session, message) && KindOf(&message) == kWelcome)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1000u;
    if (!IsAttached("client"))
        return 1;
    CMessageFront front;
    front.ResetClientMessageFront();
    const uint32_t session = std::random_device()();
    if (!Greet(front, session)) {
        std::printf("client: no answer from the server (state %d)\n", front.GetServerAppState());
        return 1;
    }
    unsigned sent = 0, received = 0;
    auto deadline = Clock::now() + kPatience;
    while (received < count) {
        if (sent < count) {
            const SOrxMessage ping = MakeExampleMessage(kPing, sent++, session);
            PostMessageToServer(&front, &ping);
        } else {
            front.TryToSendMessages();
        }
        SOrxMessage message;
        bool idle = true;
        while (TakeOwnMessage(session, message)) {
            idle = false;
            if (KindOf(&message) == kWelcome) // the answer to a repeated greeting
                continue;
            if (KindOf(&message) != kPong || NumberOf(&message) != received) {
                std::printf("client: expected pong %u, got kind %u number %u\n", received, KindOf(&message),
                            NumberOf(&message));
                return 1;
            }
            ++received;
        }
        if (!idle) {
            deadline = Clock::now() + kPatience;
        } else if (sent == count) {
            if (Clock::now() > deadline) {
                std::printf("client: no answer from the server (state %d)\n", front.GetServerAppState());
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const SOrxMessage quit = MakeExampleMessage(kQuit, 0, session);
    PostMessageToServer(&front, &quit);
    while (front.toServerHead != nullptr)
        front.TryToSendMessages();
    std::printf("client: %u pongs back, in order\n", received);
    return 0;
}
