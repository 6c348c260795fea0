// OrvexMessage beside Boost.Interprocess message_queue (500 slots of 132
// bytes, the same shape), between two processes: messages per second one way
// and the time of a round trip. The Boost receiver blocks in receive() and its
// sender in send() while the queue is full. The OrvexMessage receiver either
// polls in a tight loop, leaving it to the library to give the processor
// away when it finds nothing, or sleeps in the blocking wait; its sender
// retries while messages are pending. Each is measured with both processes on
// all the processors this one may use, and with both pinned to one processor,
// where a poller that held on to it would starve the writer. Rounds alternate
// between the two libraries and each figure is the median of its rounds, so
// that both meet the same machine load; read the ratios rather than the
// absolute figures.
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

// How the OrvexMessage reader finds its messages: polling GetServerMessage in
// a tight loop, as callers without a blocking receive do, or sleeping in
// WaitForServerMessage.
enum class Reader { Polling, Waiting };

int Receive(Reader reader, bool fromServer, SOrxMessage& message)
{
    if (reader == Reader::Waiting)
        return fromServer ? WaitForServerMessage(&message, -1) : WaitForClientMessage(&message, -1);
    return fromServer ? GetServerMessage(&message) : GetClientMessage(&message);
}

// Sends until nothing is pending; each send that leaves messages behind lets
// the reader run.
void Flush(CMessageFront& front)
{
    while (front.toServerHead != nullptr || front.toClientHead != nullptr)
        front.TryToSendMessages();
}

double OrvexOneWay(Reader reader)
{
    const double seconds = TimeTwoProcesses(
        [reader] {
            SOrxMessage message;
            for (unsigned received = 0; received < kOneWayMessages;)
                received += static_cast<unsigned>(Receive(reader, true, message));
        },
        [] {
            CMessageFront front;
            for (unsigned i = 0; i < kOneWayMessages; ++i) {
                const SOrxMessage message = Numbered(i);
                PostMessageToServer(&front, &message);
                Flush(front);
            }
        });
    return kOneWayMessages / seconds;
}

double OrvexRoundTrip(Reader reader)
{
    const double seconds = TimeTwoProcesses(
        [reader] {
            CMessageFront front;
            SOrxMessage message;
            for (unsigned answered = 0; answered < kRoundTrips;) {
                if (Receive(reader, true, message) == 1) {
                    PostMessageToClient(&front, &message);
                    ++answered;
                }
            }
            Flush(front);
        },
        [reader] {
            CMessageFront front;
            SOrxMessage reply;
            for (unsigned i = 0; i < kRoundTrips; ++i) {
                const SOrxMessage message = Numbered(i);
                PostMessageToServer(&front, &message);
                while (Receive(reader, false, reply) == 0) {
                }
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

// Keeps this process, and the children it starts, on the processors of a set
// for as long as it lives.
class Pinning {
public:
    explicit Pinning(const cpu_set_t& processors)
    {
        sched_getaffinity(0, sizeof before, &before);
        if (sched_setaffinity(0, sizeof processors, &processors) != 0)
            std::perror("orvexmessage_bench: sched_setaffinity");
    }
    ~Pinning() { sched_setaffinity(0, sizeof before, &before); }
    Pinning(const Pinning&) = delete;
    Pinning& operator=(const Pinning&) = delete;

private:
    cpu_set_t before;
};

// One row of the table: OrvexMessage with its reader, beside Boost, both on
// the same processors, rounds alternating between them.
struct Row {
    const char* name;
    Reader reader;
    bool oneCore;
    std::vector<double> orvexRate, boostRate, orvexTrip, boostTrip;
};

void Measure(Row& row, const cpu_set_t& processors)
{
    const Pinning pinning(processors);
    row.orvexRate.push_back(OrvexOneWay(row.reader));
    row.boostRate.push_back(BoostOneWay());
    row.orvexTrip.push_back(OrvexRoundTrip(row.reader));
    row.boostTrip.push_back(BoostRoundTrip());
}

void Print(const Row& row)
{
    const double orvexPerSecond = Median(row.orvexRate), boostPerSecond = Median(row.boostRate);
    const double orvexSeconds = Median(row.orvexTrip), boostSeconds = Median(row.boostTrip);
    std::printf("%-34s %-22s %13.2f %19.2f %8.2fx\n", row.name, "one way, M messages/s", orvexPerSecond / 1e6,
                boostPerSecond / 1e6, orvexPerSecond / boostPerSecond);
    std::printf("%-34s %-22s %13.2f %19.2f %8.2fx\n", "", "round trip, us", orvexSeconds * 1e6, boostSeconds * 1e6,
                boostSeconds / orvexSeconds);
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
    cpu_set_t all, one;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    if (CPU_COUNT(&all) < 2)
        std::fprintf(stderr, "orvexmessage_bench: only one processor: the two-core rows share it\n");
    std::vector<Row> rows = {
        {"two cores, polling reader", Reader::Polling, false, {}, {}, {}, {}},
        {"two cores, waiting reader", Reader::Waiting, false, {}, {}, {}, {}},
        {"one core, polling reader", Reader::Polling, true, {}, {}, {}, {}},
        {"one core, waiting reader", Reader::Waiting, true, {}, {}, {}, {}},
    };
    try {
        for (int round = 0; round < rounds; ++round)
            for (Row& row : rows)
                Measure(row, row.oneCore ? one : all);
    } catch (const bip::interprocess_exception& error) {
        std::fprintf(stderr, "orvexmessage_bench: Boost.Interprocess: %s\n", error.what());
        return 1;
    }
    std::printf("two processes, 132-byte messages, median of %d rounds; ratio > 1: OrvexMessage is faster\n",
                rounds);
    std::printf("%-34s %-22s %13s %19s %9s\n", "", "", "OrvexMessage", "Boost.Interprocess", "ratio");
    for (const Row& row : rows)
        Print(row);
    return 0;
}
