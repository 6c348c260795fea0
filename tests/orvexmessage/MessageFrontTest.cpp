/*
 * Checks CMessageFront and the plain exported functions against the library's server and client
 * queues. A post that finds its queue full, or not attached, is kept in a linked list inside the
 * front, one list for each direction, and later posts or TryToSendMessages move it on. The tests
 * therefore fill a queue with 500 messages, post more, take some out and compare the pending lists
 * with the queue counts. The fixture attaches the library and empties both queues before each
 * test, and detaches it afterwards.
 */
#include "FailingAllocation.h"
#include "MessageLibrary.h"
#include "OrvexMessage.h"
#include "TestMessages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using orvex::TheLibrary;
using orvextest::MakeMessage;
using orvextest::NumberOf;

extern "C" int HeaderWorksFromC(void);

class MessageFrontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes GoogleTest skip the test body, so no test runs on queues
        // that are not attached.
        ASSERT_TRUE(TheLibrary().Load());
        // Messages in the queues do not belong to a front, so a fresh front can clear what is left
        // there, and the counts in the tests start from 0.
        CMessageFront cleaner;
        cleaner.ResetServerMessageFront();
        cleaner.ResetClientMessageFront();
    }
    void TearDown() override { TheLibrary().Unload(); }

    // 500 messages fill a queue. They are numbered 0 to 499, while the posts that follow a fill
    // mostly start at 1000, so a number taken out tells where it came from. A failed assertion
    // here leaves only this helper, not the test that called it.
    static void FillQueue(orvex::SharedQueue& queue)
    {
        for (uint32_t n = 0; n < 500; ++n)
            ASSERT_EQ(queue.Put(MakeMessage(7, n)), 1);
    }
    static void FillServerQueue() { FillQueue(TheLibrary().serverQueue); }
    static uint32_t TakeServerNumber()
    {
        SOrxMessage message;
        EXPECT_EQ(GetServerMessage(&message), 1);
        return NumberOf(message);
    }
    // Walks the links themselves, so a list that is cut short or joined wrongly shows in the
    // count.
    static int PendingCount(const SFrontItemTag* head)
    {
        int count = 0;
        for (; head != nullptr; head = head->next)
            ++count;
        return count;
    }
};

TEST_F(MessageFrontTest, PostToFullQueueStaysPendingUntilThereIsRoom)
{
    FillServerQueue();
    CMessageFront front;
    const SOrxMessage message = MakeMessage(1, 1000);
    // The result 1 means that the message was accepted, not that it is in the queue: here it waits
    // in the front.
    EXPECT_EQ(PostMessageToServer(&front, &message), 1);
    EXPECT_EQ(PendingCount(front.toServerHead), 1);
    EXPECT_EQ(TakeServerNumber(), 0u);
    EXPECT_EQ(front.TryToSendMessages(), 1);
    EXPECT_EQ(front.toServerHead, nullptr);
    // The tail must be cleared along with the head, or the next post would be linked to an item
    // that is gone.
    EXPECT_EQ(front.toServerTail, nullptr);
    EXPECT_EQ(GetServerMsgCount(), 500);
}

TEST_F(MessageFrontTest, RoomForTwoOfThreePendingMovesTheOldestTwoInOrder)
{
    FillServerQueue();
    CMessageFront front;
    for (uint32_t n = 1000; n < 1003; ++n)
        front.PostMessageToServer(MakeMessage(1, n));
    TakeServerNumber();
    TakeServerNumber();
    // Two places are free, so 1000 and 1001 move into the queue behind 2 to 499, and 1002 stays in
    // the front.
    front.TryToSendMessages();
    ASSERT_EQ(PendingCount(front.toServerHead), 1);
    EXPECT_EQ(NumberOf(front.toServerHead->message), 1002u);
    for (uint32_t n = 2; n < 500; ++n)
        TakeServerNumber();
    EXPECT_EQ(TakeServerNumber(), 1000u);
    EXPECT_EQ(TakeServerNumber(), 1001u);
    EXPECT_EQ(GetServerMsgCount(), 0);
}

TEST_F(MessageFrontTest, PostingToTheClientAlsoFlushesPendingServerMessages)
{
    FillServerQueue();
    CMessageFront front;
    front.PostMessageToServer(MakeMessage(1, 1000));
    TakeServerNumber();
    // A post in one direction also tries the pending list of the other, so 1000 takes the place
    // just freed in the server queue.
    EXPECT_EQ(front.PostMessageToClient(MakeMessage(2, 0)), 1);
    EXPECT_EQ(front.toServerHead, nullptr);
    EXPECT_EQ(GetServerMsgCount(), 500);
    EXPECT_EQ(GetClientMsgCount(), 1);
}

TEST_F(MessageFrontTest, DestroyingAFrontFreesItsPendingMessagesWithoutSending)
{
    FillServerQueue();
    {
        CMessageFront front;
        front.PostMessageToServer(MakeMessage(1, 1000));
        front.PostMessageToServer(MakeMessage(1, 1001));
    }
    TakeServerNumber();
    // There is room now, so if the destroyed front had left its messages anywhere they could be
    // sent from, the count would rise above 499.
    CMessageFront().TryToSendMessages();
    EXPECT_EQ(GetServerMsgCount(), 499);
}

TEST_F(MessageFrontTest, GetFromEmptyQueueLeavesTheBufferUnchanged)
{
    const SOrxMessage before = MakeMessage(4, 4);
    SOrxMessage message = before;
    EXPECT_EQ(GetServerMessage(&message), 0);
    EXPECT_EQ(GetClientMessage(&message), 0);
    EXPECT_EQ(std::memcmp(&message, &before, sizeof message), 0);
}

TEST_F(MessageFrontTest, ResetDropsPendingAndQueuedMessagesOfOneDirection)
{
    FillServerQueue();
    CMessageFront front;
    front.PostMessageToServer(MakeMessage(1, 1000));
    front.PostMessageToClient(MakeMessage(2, 0));
    // Resetting a direction empties both the front's pending list and the shared queue, but leaves
    // the client's message alone.
    front.ResetServerMessageFront();
    EXPECT_EQ(front.toServerHead, nullptr);
    EXPECT_EQ(GetServerMsgCount(), 0);
    EXPECT_EQ(GetClientMsgCount(), 1);
    front.ResetClientMessageFront();
    EXPECT_EQ(GetClientMsgCount(), 0);
}

TEST_F(MessageFrontTest, AppStatesBelongToTheirQueues)
{
    CMessageFront front;
    front.SetServerAppState(3);
    front.SetClientAppState(-4);
    // New fronts read the values back, which shows that the states are kept with the queues and
    // not in the front that set them.
    EXPECT_EQ(CMessageFront().GetServerAppState(), 3);
    EXPECT_EQ(CMessageFront().GetClientAppState(), -4);
}

TEST_F(MessageFrontTest, CopiesOwnTheirPendingMessages)
{
    FillServerQueue();
    CMessageFront original;
    original.PostMessageToServer(MakeMessage(1, 1000));
    original.PostMessageToServer(MakeMessage(1, 1001));
    CMessageFront copy(original);
    CMessageFront assigned;
    // The target already has an item of its own, which the assignment has to free and replace, so
    // the list holds two items afterwards and not three.
    assigned.PostMessageToServer(MakeMessage(1, 2000));
    assigned = original;
    const CMessageFront& itself = assigned; // assignment to itself must keep the copy intact
    assigned = itself;
    for (const CMessageFront* front : {&copy, &assigned}) {
        ASSERT_EQ(PendingCount(front->toServerHead), 2);
        // Different item addresses show that the items were copied. With shared items, two
        // destructors would free the same memory.
        EXPECT_NE(front->toServerHead, original.toServerHead);
        EXPECT_EQ(NumberOf(front->toServerHead->message), 1000u);
        EXPECT_EQ(NumberOf(front->toServerTail->message), 1001u);
    }
    // Each front frees its own items when it goes: ASan reports any double free.
}

TEST_F(MessageFrontTest, PostThatCannotStoreItsMessageReportsFailure)
{
    FillServerQueue();
    CMessageFront front;
    front.PostMessageToServer(MakeMessage(1, 1000));
    // The flag acts on the whole process, so it is set for this one call only and cleared before
    // any check runs. The queue is full, so the post needs a new list item and cannot succeed
    // without the allocation.
    orvextest::failNothrowAllocations = true;
    const int result = front.PostMessageToServer(MakeMessage(1, 1001));
    orvextest::failNothrowAllocations = false;
    EXPECT_EQ(result, 0);
    // The failed post must leave the message that was already pending in place, and the list must
    // still accept the next one.
    EXPECT_EQ(PendingCount(front.toServerHead), 1);
    EXPECT_EQ(front.PostMessageToServer(MakeMessage(1, 1002)), 1);
}

TEST_F(MessageFrontTest, UnattachedQueuesKeepPostsPendingAndReadZero)
{
    TheLibrary().Unload();
    CMessageFront front;
    const SOrxMessage message = MakeMessage(1, 0);
    // A queue that is not attached is treated like a full one: the post is accepted and waits in
    // the front.
    EXPECT_EQ(PostMessageToServer(&front, &message), 1);
    EXPECT_EQ(PostMessageToClient(&front, &message), 1);
    EXPECT_EQ(PendingCount(front.toServerHead), 1);
    EXPECT_EQ(PendingCount(front.toClientHead), 1);
    SOrxMessage out;
    EXPECT_EQ(GetServerMessage(&out), 0);
    EXPECT_EQ(GetServerMsgCount(), 0);
    EXPECT_EQ(front.GetServerAppState(), 0);
    // The same front delivers its messages once the library is attached again, which also leaves
    // TearDown something to detach.
    ASSERT_TRUE(TheLibrary().Load());
    front.TryToSendMessages();
    EXPECT_EQ(GetServerMsgCount(), 1);
    EXPECT_EQ(GetClientMsgCount(), 1);
}

TEST_F(MessageFrontTest, FrontsMadeThroughThePlainExportsPostAndSend)
{
    FillServerQueue();
    CMessageFront* front = CreateMessageFront();
    ASSERT_NE(front, nullptr);
    const SOrxMessage first = MakeMessage(1, 1000), second = MakeMessage(1, 1001);
    EXPECT_EQ(PostMessageToServer(front, &first), 1);
    EXPECT_EQ(PostMessageToServer(front, &second), 1);
    FillQueue(TheLibrary().clientQueue);
    EXPECT_EQ(PostMessageToClient(front, &first), 1);
    // Two messages wait for the server and one for the client. Taking one from the server queue
    // lets one go, which leaves 2.
    EXPECT_EQ(CountPendingMessages(front), 3); // both directions
    TakeServerNumber();
    EXPECT_EQ(TryToSendMessages(front), 1);
    EXPECT_EQ(CountPendingMessages(front), 2);
    // Deleting frees the messages still pending: LeakSanitizer would report them.
    DeleteMessageFront(front);
    // The server queue was refilled by the send above. Deleting the front adds nothing to either
    // queue.
    EXPECT_EQ(GetServerMsgCount(), 500);
    EXPECT_EQ(GetClientMsgCount(), 500);
}

// What C programs call for the members' resets and application states.
TEST_F(MessageFrontTest, PlainResetsAndAppStatesActAsTheMembers)
{
    FillServerQueue();
    CMessageFront* front = CreateMessageFront();
    ASSERT_NE(front, nullptr);
    const SOrxMessage message = MakeMessage(1, 1000);
    EXPECT_EQ(PostMessageToServer(front, &message), 1);
    EXPECT_EQ(PostMessageToClient(front, &message), 1);
    EXPECT_EQ(CountPendingMessages(front), 1); // the server queue is full
    ResetServerMessageFront(front);
    EXPECT_EQ(CountPendingMessages(front), 0);
    EXPECT_EQ(GetServerMsgCount(), 0);
    EXPECT_EQ(GetClientMsgCount(), 1);
    ResetClientMessageFront(nullptr); // without a front: the shared queue alone
    EXPECT_EQ(GetClientMsgCount(), 0);
    DeleteMessageFront(front);

    SetServerAppState(3);
    SetClientAppState(-4);
    CMessageFront member;
    // The plain functions and the members work on the same stored states, so a value set through
    // one is read through the other.
    EXPECT_EQ(member.GetServerAppState(), 3);
    EXPECT_EQ(member.GetClientAppState(), -4);
    member.SetClientAppState(9);
    EXPECT_EQ(GetClientAppState(), 9);
    EXPECT_EQ(GetServerAppState(), 3);
}

TEST_F(MessageFrontTest, PlainExportsRejectNullArguments)
{
    const SOrxMessage message = MakeMessage(1, 0);
    CMessageFront front;
    EXPECT_EQ(PostMessageToServer(nullptr, &message), 0);
    EXPECT_EQ(PostMessageToClient(&front, nullptr), 0);
    EXPECT_EQ(GetServerMessage(nullptr), 0);
    EXPECT_EQ(TryToSendMessages(nullptr), 0);
    EXPECT_EQ(CountPendingMessages(nullptr), 0);
    DeleteMessageFront(nullptr);
    // The C function passes null fronts and a null buffer and adds up the results, so 0 means that
    // each was rejected. It also counts a failure if the library is not attached or a message is
    // not 132 bytes.
    EXPECT_EQ(HeaderWorksFromC(), 0);
}

} // namespace
