// Messages per second one way and round-trip latency between two processes,
// beside the cost of one uncontended queue operation (lock, copy, unlock).
// The library is attached at load with the default names: run it with
// ORVEXMESSAGE_NAME_PREFIX set to stay apart from a running system.
#include "OrvexMessage.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

SOrxMessage Numbered(unsigned number)
{
    SOrxMessage message = {};
    std::memcpy(message.data, &number, sizeof number);
    return message;
}

void Flush(CMessageFront& front)
{
    while (front.toServerHead != nullptr || front.toClientHead != nullptr) {
        front.TryToSendMessages();
        sched_yield();
    }
}

// Each Put and each Take takes and releases the queue's lock once.
double UncontendedNanosecondsPerOperation(unsigned rounds)
{
    CMessageFront front;
    const SOrxMessage message = Numbered(0);
    SOrxMessage out;
    const auto start = Clock::now();
    for (unsigned i = 0; i < rounds; ++i) {
        PostMessageToServer(&front, &message);
        GetServerMessage(&out);
    }
    return SecondsSince(start) * 1e9 / (2.0 * rounds);
}

// The child reads what the parent posts; the clock stops at the child's last read.
double OneWayMessagesPerSecond(unsigned count)
{
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        SOrxMessage message;
        for (unsigned received = 0; received < count;)
            if (GetServerMessage(&message) == 1)
                ++received;
        _exit(0);
    }
    CMessageFront front;
    for (unsigned i = 0; i < count; ++i) {
        const SOrxMessage message = Numbered(i);
        PostMessageToServer(&front, &message);
        if (front.toServerHead != nullptr)
            Flush(front);
    }
    waitpid(child, nullptr, 0);
    return count / SecondsSince(start);
}

// The child answers every message at once; one round trip is post, answer, read.
double RoundTripMicroseconds(unsigned count)
{
    const pid_t child = fork();
    if (child == 0) {
        CMessageFront front;
        SOrxMessage message;
        for (unsigned answered = 0; answered < count;)
            if (GetServerMessage(&message) == 1) {
                PostMessageToClient(&front, &message);
                ++answered;
            }
        Flush(front);
        _exit(0);
    }
    CMessageFront front;
    SOrxMessage reply;
    const auto start = Clock::now();
    for (unsigned i = 0; i < count; ++i) {
        const SOrxMessage message = Numbered(i);
        PostMessageToServer(&front, &message);
        while (GetClientMessage(&reply) == 0) {
        }
    }
    const double seconds = SecondsSince(start);
    waitpid(child, nullptr, 0);
    return seconds * 1e6 / count;
}

} // namespace

int main()
{
    const double lockNs = UncontendedNanosecondsPerOperation(2000000);
    const double perSecond = OneWayMessagesPerSecond(2000000);
    const double roundTripUs = RoundTripMicroseconds(200000);
    std::printf("uncontended queue operation: %8.1f ns\n", lockNs);
    std::printf("one way, two processes:      %8.0f messages/s (%.1f ns each, %.1fx an uncontended operation)\n",
                perSecond, 1e9 / perSecond, 1e9 / perSecond / lockNs);
    std::printf("round trip, two processes:   %8.2f us (%.1fx an uncontended operation)\n", roundTripUs,
                roundTripUs * 1000.0 / lockNs);
    return 0;
}
