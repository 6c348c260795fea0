// Real processes loading the library by name and sharing its named objects.
#include "PeerProcess.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvextest {
namespace {

// Base names of the shared objects; ObjectPath adds the folder, the prefix and the user id.
const char* const kObjectNames[] = {"OrxMessageMemMap", "OrxMsgServerSem", "OrxMsgClientSem", "OrxMessageGuard"};

// Every test gets a folder and names of its own, so nothing one leaves behind
// reaches the next one or a system running beside the tests.
class MultiProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int testNumber = 0;
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one program.
        prefix = "orvexproc" + std::to_string(getpid()) + "_" + std::to_string(++testNumber) + "_";
        setenv("ORVEXMESSAGE_NAME_PREFIX", prefix.c_str(), 1);
        // The peers read these variables from the environment, so they must be set before any peer
        // starts.
        setenv("ORVEX_LIBRARY", ORVEX_LIBRARY_PATH, 1);
        setenv("ORVEX_PEER", ORVEX_PEER_PATH, 1);
        ASSERT_FALSE(folder.path.empty());
        setenv("ORVEXMESSAGE_DIR", folder.path.c_str(), 1);
    }

    // Builds the path from the prefix chosen in SetUp, not from the environment, so it does not
    // follow a test that changes the variable.
    std::string ObjectPath(const char* name) const
    {
        return folder.path + "/" + prefix + name + "." + std::to_string(geteuid());
    }

    // Runs a peer to its end and returns what it printed. A wrong exit status is reported but does
    // not stop the test.
    std::string Run(const std::vector<std::string>& arguments, int expectedStatus = 0)
    {
        std::string output;
        EXPECT_EQ(RunPeer(arguments, output), expectedStatus) << output;
        return output;
    }

    const TestFolder folder;
    std::string prefix;
};

// The variable allows shorter or longer runs. Text that is not a number gives 0, and the exchange
// then has nothing to send.
uint32_t ExchangeCount()
{
    const char* count = std::getenv("ORVEX_EXCHANGE_COUNT");
    return count != nullptr ? static_cast<uint32_t>(std::strtoul(count, nullptr, 10)) : 1000000u;
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // Moves on by one character after each match, so overlapping matches count too. The part must
    // not be empty.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(MultiProcess, LaterProcessSeesMessagesAndStatesLeftByAnEarlierOne)
{
    // The holder keeps the area alive between the short-lived peers; without it each of them would
    // start with an empty one. Its "ready" comes after the library is loaded, so waiting for that
    // line fixes the order.
    PeerProcess holder({"hold"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    Run({"post", "server", "0", "5"});
    Run({"post", "client", "0", "3"});
    // The peer casts 4000000000 to a 32-bit int, and 4000000000 - 4294967296 = -294967296 is what
    // must be read back.
    Run({"set-states", "11", "4000000000"});
    EXPECT_EQ(Run({"count"}), "5 3\n");
    EXPECT_EQ(Run({"states"}), "11 -294967296\n");
    Run({"read", "server", "1", "5"});
    Run({"read", "client", "1", "3"});
    EXPECT_EQ(Run({"count"}), "0 0\n");
}

TEST_F(MultiProcess, ResetClientMessageFrontEmptiesTheClientQueueForEveryProcess)
{
    PeerProcess holder({"hold"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    Run({"post", "client", "0", "7"});
    // Messages in the other direction show that the reset leaves the server queue alone.
    Run({"post", "server", "0", "2"});
    Run({"reset-client"});
    EXPECT_EQ(Run({"count"}), "2 0\n");
}

TEST_F(MultiProcess, ServerAndClientExchangeEveryMessageOnceAndInOrder)
{
    const std::string count = std::to_string(ExchangeCount());
    PeerProcess holder({"hold"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    // Both peers must run at once: each side sends far more than the 500 messages a queue holds
    // and relies on the other to take them.
    PeerProcess server({"exchange", "server", count});
    PeerProcess client({"exchange", "client", count});
    std::string serverOutput, clientOutput;
    EXPECT_EQ(server.Finish(serverOutput), 0) << serverOutput;
    EXPECT_EQ(client.Finish(clientOutput), 0) << clientOutput;
    EXPECT_EQ(Run({"count"}), "0 0\n");
}

TEST_F(MultiProcess, SeveralWritersIntoOneQueueKeepEachWritersOrder)
{
    PeerProcess holder({"hold"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    const std::string perWriter = "20000";
    // A reader that polls, and one that sleeps while the queue is empty.
    for (const char* read : {"read", "wait-read"}) {
        // Started before the writers, which end only when all their messages are in the queue.
        // With 3 x 20000 messages and 500 places, waiting for them first would never end without a
        // reader.
        PeerProcess reader({read, "server", "3", perWriter});
        std::vector<std::unique_ptr<PeerProcess>> writers;
        for (const char* writer : {"0", "1", "2"})
            writers.push_back(
                std::make_unique<PeerProcess>(std::vector<std::string>{"post", "server", writer, perWriter}));
        for (auto& writer : writers)
            EXPECT_EQ(writer->Wait(), 0);
        std::string output;
        EXPECT_EQ(reader.Finish(output), 0) << read << ": " << output;
    }
}

TEST_F(MultiProcess, ProcessesKilledAtRandomLeaveTheOthersWorking)
{
    PeerProcess holder({"hold"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    constexpr int kHammers = 3;
    std::vector<std::unique_ptr<PeerProcess>> hammers;
    // Every hammer gets a new seed, which is also the writer number in its messages, so a
    // replacement does not repeat its predecessor's actions.
    int seed = 100;
    for (int i = 0; i < kHammers; ++i)
        hammers.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{"hammer", std::to_string(seed++)}));
    // A fixed seed repeats the same pauses of 5 to 44 ms and the same victims, although where each
    // kill lands still depends on timing.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        // A reference to the slot, so that the replacement below takes the victim's place.
        auto& victim = hammers[random() % kHammers];
        victim->Kill();
        std::string output;
        // A hammer that found a torn message would already have ended with status 3, which fails
        // here.
        ASSERT_EQ(victim->Finish(output), 128 + SIGKILL) << output;
        victim = std::make_unique<PeerProcess>(std::vector<std::string>{"hammer", std::to_string(seed++)});
    }
    // The survivors still get through both locks while the killing stops...
    const std::string counts = Run({"count"});
    // Starts out of range, so values that were never read cannot pass for valid counts.
    int server = -1, client = -1;
    ASSERT_EQ(std::sscanf(counts.c_str(), "%d %d", &server, &client), 2) << counts;
    EXPECT_TRUE(server >= 0 && server <= 500 && client >= 0 && client <= 500) << counts;
    for (auto& hammer : hammers) {
        hammer->Kill();
        std::string output;
        EXPECT_EQ(hammer->Finish(output), 128 + SIGKILL) << output; // was still running: nothing torn
    }
    // ...and once they are gone every waiting message is whole and counted.
    Run({"check"});
    // The check has drained both queues, as the exchange needs: each side expects the other's
    // numbers from 0, and a leftover message would break that.
    PeerProcess serverPeer({"exchange", "server", "5000"});
    PeerProcess clientPeer({"exchange", "client", "5000"});
    std::string output;
    EXPECT_EQ(serverPeer.Finish(output), 0) << output;
    EXPECT_EQ(clientPeer.Finish(output), 0) << output;
}

// A writer killed after its put and before its wake-up call: a reader asleep
// without a time-out still gets the message, at its next look at the queue,
// which comes at least every 100 ms. A busy machine may delay one look, so
// the promptness is asked of the best of three writers; none may be missed.
TEST_F(MultiProcess, SleepingReaderGetsTheMessageOfAWriterKilledBeforeItsWakeUpCall)
{
    using namespace std::chrono;
    PeerProcess reader({"wait-each", "server"});
    ASSERT_EQ(reader.ReadLine(30000), "waiting");
    milliseconds quickest = hours(1);
    for (int writer = 0; writer < 3 && quickest > milliseconds(200); ++writer) {
        std::this_thread::sleep_for(milliseconds(300)); // the reader is asleep by now
        PeerProcess dying(ORVEX_DYING_WRITER_PATH, {std::to_string(writer)});
        ASSERT_EQ(dying.Wait(), 128 + SIGKILL);
        const auto died = steady_clock::now();
        ASSERT_EQ(reader.ReadLine(30000), "got " + std::to_string(writer));
        quickest = std::min(quickest, duration_cast<milliseconds>(steady_clock::now() - died));
    }
    EXPECT_LE(quickest.count(), 200);
}

// A process that forks, and then one of the two leaves through exit(): the
// other is still a member of the area, so a peer that comes later meets its
// messages, and the area goes away with the last of them.
TEST_F(MultiProcess, ParentOrChildThatStaysAfterAForkKeepsTheAreaForLaterPeers)
{
    for (const char* leaver : {"parent", "child"}) {
        PeerProcess forked({"fork-post", "5", leaver});
        ASSERT_EQ(forked.ReadLine(60000), "posted") << leaver << " left";
        ASSERT_EQ(Run({"count"}), "5 0\n") << leaver << " left";
        Run({"read", "server", "1", "5"});
        std::string output;
        EXPECT_EQ(forked.Finish(output), 0) << output; // ends when both have closed their output
        EXPECT_EQ(output, "");
        for (const char* name : kObjectNames) {
            struct stat status;
            EXPECT_NE(stat(ObjectPath(name).c_str(), &status), 0) << name << " after the " << leaver << " left";
        }
    }
}

TEST_F(MultiProcess, AreaGoesAwayWithItsLastProcess)
{
    // No holder here on purpose: this peer is the only process attached, so its exit must remove
    // the objects together with the five messages.
    Run({"post", "server", "0", "5"});
    for (const char* name : kObjectNames) {
        struct stat status;
        EXPECT_NE(stat(ObjectPath(name).c_str(), &status), 0) << name;
    }
    EXPECT_EQ(Run({"count"}), "0 0\n");
}

TEST_F(MultiProcess, AreaStartsEmptyAfterItsLastProcessWasKilled)
{
    // The peer posts ten messages, sets the server state to 77 and kills itself, so no unload code
    // runs.
    Run({"die"}, 128 + SIGKILL);
    struct stat status;
    EXPECT_EQ(stat(ObjectPath("OrxMessageMemMap").c_str(), &status), 0); // nobody was left to remove it
    EXPECT_EQ(Run({"count"}), "0 0\n");
    // A second kill, since the count above has already replaced the first area. This time the
    // state 77 must not survive.
    PeerProcess killed({"die"});
    EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
    EXPECT_EQ(Run({"states"}), "0 0\n");
}

TEST_F(MultiProcess, NamedObjectsAreOpenToTheirOwnerOnly)
{
    // The objects exist only while some process is attached, so one has to stay during the checks.
    PeerProcess holder({"hold"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    for (const char* name : kObjectNames) {
        struct stat status;
        ASSERT_EQ(stat(ObjectPath(name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(status.st_uid, geteuid()) << name;
    }
}

TEST_F(MultiProcess, UnmappableAreaLeavesTheLibraryHalfLoadedAndSaysSoOnce)
{
    // The slash makes the prefix point into a folder that does not exist, so the objects cannot be
    // created. The peer makes several calls, yet the complaint may appear only once.
    setenv("ORVEXMESSAGE_NAME_PREFIX", "no/such/", 1);
    const std::string output = Run({"half-loaded"});
    EXPECT_EQ(CountOf(output, "OrvexMessage: cannot map the shared area"), 1) << output;
    // Posted and still pending; nothing to take, count and state 0.
    EXPECT_NE(output.find("1 1 0 0 0\n"), std::string::npos) << output;
}

TEST_F(MultiProcess, FailedAttachNamesTheObjectAndTheReason)
{
    setenv("ORVEXMESSAGE_NAME_PREFIX", "no/such/", 1);
    // Written out by hand because ObjectPath would use the prefix from SetUp. The guard is the
    // object named, as in the attached-state test of a single process.
    const std::string failure =
        folder.path + "/no/such/OrxMessageGuard." + std::to_string(geteuid()) + ": No such file or directory";
    const std::string output = Run({"state"});
    EXPECT_NE(output.find("OrvexMessage: cannot map the shared area (" + failure + "); messages stay pending\n"),
              std::string::npos)
        << output;
    // The peer prints the state and the reason on one line, so 0 must be followed by the same text
    // as in the message above.
    EXPECT_NE(output.find("\n0 " + failure + "\n"), std::string::npos) << output;
}

TEST_F(MultiProcess, OwnObjectsWithAnotherModeGetTheirModeBack)
{
    PeerProcess holder({"hold"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    // Modes that are too open, read-only and closed even to the owner; the last two would stop a
    // plain open for writing by an ordinary user.
    for (const mode_t mode : {0644, 0400, 0}) {
        for (const char* name : kObjectNames)
            ASSERT_EQ(chmod(ObjectPath(name).c_str(), mode), 0) << name;
        // State 1 with an empty reason leaves just the space between the two fields.
        EXPECT_EQ(Run({"state"}), "1 \n") << std::oct << mode;
        for (const char* name : kObjectNames) {
            struct stat status;
            ASSERT_EQ(stat(ObjectPath(name).c_str(), &status), 0) << name;
            // The wider mask also covers the set-id and sticky bits, so exactly 0600 must remain.
            EXPECT_EQ(status.st_mode & 07777, 0600u) << name << " had " << std::oct << mode;
        }
    }
}

TEST_F(MultiProcess, CProgramPostsToACppReader)
{
    // No holder is needed: the poster cannot finish until at least 99500 of its messages have been
    // taken, so the reader is attached by then. The C program posts as writer 0, which is why the
    // reader expects one writer.
    PeerProcess reader({"read", "server", "1", "100000"});
    PeerProcess poster(ORVEX_C_PROGRAM_PATH, {"post", "100000"});
    std::string output;
    EXPECT_EQ(poster.Finish(output), 0) << output;
    EXPECT_EQ(reader.Finish(output), 0) << output;
}

TEST_F(MultiProcess, CProgramWaitsForACppWriter)
{
    // The C program gives up after 30 s without a message, so a lost wake-up ends in a failure
    // status instead of a hang.
    PeerProcess reader(ORVEX_C_PROGRAM_PATH, {"wait", "100000"});
    PeerProcess poster({"post", "server", "0", "100000"});
    std::string output;
    EXPECT_EQ(poster.Finish(output), 0) << output;
    EXPECT_EQ(reader.Finish(output), 0) << output;
}

} // namespace
} // namespace orvextest
