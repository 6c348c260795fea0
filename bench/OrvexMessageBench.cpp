// OrvexMessage beside Boost.Interprocess message_queue (500 slots of 132
// bytes, the same shape), between two processes: messages per second one way
// and the time of a round trip. The Boost receiver blocks in receive() and its
// sender in send() while the queue is full. OrvexMessage has no blocking
// calls: its receiver polls, and its sender retries while messages are
// pending, both yielding the processor when they find nothing to do, as a
// program that shares the machine would. Rounds alternate between the two and
// each figure is the median of its rounds, so that both meet the same machine
// load; read the ratios rather than the absolute figures.
//
// Usage: orvexmessage_bench [rounds]. The library attaches at load with the
// default names: run it with ORVEXMESSAGE_NAME_PREFIX set to stay apart from a
// running system.
#include "OrvexMessage.h"

#include <boost/interprocess/ipc/message_queue.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace bip = boost::interprocess;
using Clock = std::chrono::steady_clock;

constexpr unsigned kOneWayMessages = 1000000;
constexpr unsigned kRoundTrips = 100000;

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

// Runs `child` in a child process and `parent` here; the seconds `parent`
// takes, including the wait for the child.
double TimeTwoProcesses(const std::function<void()>& child, const std::function<void()>& parent)
{
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0);
    }
    parent();
    waitpid(pid, nullptr, 0);
    return SecondsSince(start);
}

void Flush(CMessageFront& front)
{
    while (front.toServerHead != nullptr || front.toClientHead != nullptr) {
        front.TryToSendMessages();
        sched_yield();
    }
}

double OrvexOneWay()
{
    const double seconds = TimeTwoProcesses(
        [] {
            SOrxMessage message;
            for (unsigned received = 0; received < kOneWayMessages;) {
                if (GetServerMessage(&message) == 1)
                    ++received;
                else
                    sched_yield();
            }
        },
        [] {
            CMessageFront front;
            for (unsigned i = 0; i < kOneWayMessages; ++i) {
                const SOrxMessage message = Numbered(i);
                PostMessageToServer(&front, &message);
                if (front.toServerHead != nullptr)
                    Flush(front);
            }
        });
    return kOneWayMessages / seconds;
}

double OrvexRoundTrip()
{
    const double seconds = TimeTwoProcesses(
        [] {
            CMessageFront front;
            SOrxMessage message;
            for (unsigned answered = 0; answered < kRoundTrips;) {
                if (GetServerMessage(&message) == 1) {
                    PostMessageToClient(&front, &message);
                    ++answered;
                } else {
                    sched_yield();
                }
            }
            Flush(front);
        },
        [] {
            CMessageFront front;
            SOrxMessage reply;
            for (unsigned i = 0; i < kRoundTrips; ++i) {
                const SOrxMessage message = Numbered(i);
                PostMessageToServer(&front, &message);
                while (GetClientMessage(&reply) == 0)
                    sched_yield();
            }
        });
    return seconds / kRoundTrips;
}

// A Boost queue name of this process; a queue left under it is removed before
// and after use.
struct BoostQueueName {
    explicit BoostQueueName(const char* role) : text("orvexbench_" + std::to_string(getpid()) + "_" + role)
    {
        bip::message_queue::remove(text.c_str());
    }
    ~BoostQueueName() { bip::message_queue::remove(text.c_str()); }
    BoostQueueName(const BoostQueueName&) = delete;
    BoostQueueName& operator=(const BoostQueueName&) = delete;

    const std::string text;
};

// A Boost queue of the same shape as an OrvexMessage queue.
class BoostQueue {
public:
    explicit BoostQueue(const char* role)
        : name(role), queue(bip::create_only, name.text.c_str(), 500, sizeof(SOrxMessage))
    {
    }

    void Send(const SOrxMessage& message) { queue.send(&message, sizeof message, 0); }
    void Receive(SOrxMessage& message)
    {
        bip::message_queue::size_type size;
        unsigned priority;
        queue.receive(&message, sizeof message, size, priority);
    }

private:
    const BoostQueueName name;
    bip::message_queue queue;
};

double BoostOneWay()
{
    BoostQueue toServer("server");
    const double seconds = TimeTwoProcesses(
        [&] {
            SOrxMessage message;
            for (unsigned received = 0; received < kOneWayMessages; ++received)
                toServer.Receive(message);
        },
        [&] {
            for (unsigned i = 0; i < kOneWayMessages; ++i)
                toServer.Send(Numbered(i));
        });
    return kOneWayMessages / seconds;
}

double BoostRoundTrip()
{
    BoostQueue toServer("server"), toClient("client");
    const double seconds = TimeTwoProcesses(
        [&] {
            SOrxMessage message;
            for (unsigned answered = 0; answered < kRoundTrips; ++answered) {
                toServer.Receive(message);
                toClient.Send(message);
            }
        },
        [&] {
            SOrxMessage reply;
            for (unsigned i = 0; i < kRoundTrips; ++i) {
                toServer.Send(Numbered(i));
                toClient.Receive(reply);
            }
        });
    return seconds / kRoundTrips;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char reason[256];
    if (GetMessageAreaState(reason, sizeof reason) != 1) {
        std::fprintf(stderr, "orvexmessage_bench: not attached: %s\n", reason);
        return 1;
    }
    try {
        std::vector<double> orvexRate, boostRate, orvexTrip, boostTrip;
        for (int round = 0; round < rounds; ++round) {
            orvexRate.push_back(OrvexOneWay());
            boostRate.push_back(BoostOneWay());
            orvexTrip.push_back(OrvexRoundTrip());
            boostTrip.push_back(BoostRoundTrip());
        }
        const double orvexPerSecond = Median(orvexRate), boostPerSecond = Median(boostRate);
        const double orvexSeconds = Median(orvexTrip), boostSeconds = Median(boostTrip);
        std::printf("two processes, 132-byte messages, median of %d rounds\n", rounds);
        std::printf("%-26s %14s %20s %10s\n", "", "OrvexMessage", "Boost.Interprocess", "ratio");
        std::printf("%-26s %14.2f %20.2f %9.2fx  (higher is faster)\n", "one way, M messages/s", orvexPerSecond / 1e6,
                    boostPerSecond / 1e6, orvexPerSecond / boostPerSecond);
        std::printf("%-26s %14.2f %20.2f %9.2fx  (lower is faster)\n", "round trip, us", orvexSeconds * 1e6,
                    boostSeconds * 1e6, orvexSeconds / boostSeconds);
    } catch (const bip::interprocess_exception& error) {
        std::fprintf(stderr, "orvexmessage_bench: Boost.Interprocess: %s\n", error.what());
        return 1;
    }
    return 0;
}
