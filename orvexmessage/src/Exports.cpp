// The plain-named exports: the interface that C programs and programs loading
// the library by name use.
#include "MessageLibrary.h"
#include "OrvexMessage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

using orvex::TheLibrary;

namespace {

// Callers poll in a loop. A thread that keeps finding nothing lets the other
// processes run before it asks again: on a shared processor the writer it
// waits for would otherwise get the processor only when the poller's time is
// up. The first few empty polls in a row answer at once: a message is often
// just about to come, and giving the processor away would only delay it.
constexpr int kEmptyPollsBeforeYield = 8;

int Poll(orvex::SharedQueue& queue, SOrxMessage* message)
{
    if (message == nullptr)
        return 0;
    thread_local int emptyPolls = 0;
    const int taken = queue.Take(*message);
    if (taken != 0)
        emptyPolls = 0;
    else if (++emptyPolls >= kEmptyPollsBeforeYield)
        orvex::GiveWay();
    return taken;
}

} // namespace

extern "C" {

CMessageFront* CreateMessageFront(void)
{
    return new (std::nothrow) CMessageFront;
}

void DeleteMessageFront(CMessageFront* front)
{
    delete front;
}

int TryToSendMessages(CMessageFront* front)
{
    if (front == nullptr)
        return 0;
    return front->TryToSendMessages();
}

int CountPendingMessages(const CMessageFront* front)
{
    if (front == nullptr)
        return 0;
    int count = 0;
    for (const SFrontItemTag* head : {front->toServerHead, front->toClientHead})
        for (const SFrontItemTag* item = head; item != nullptr; item = item->next)
            ++count;
    return count;
}

int PostMessageToClient(CMessageFront* front, const SOrxMessage* message)
{
    if (front == nullptr || message == nullptr)
        return 0;
    return front->PostMessageToClient(*message);
}

int PostMessageToServer(CMessageFront* front, const SOrxMessage* message)
{
    if (front == nullptr || message == nullptr)
        return 0;
    return front->PostMessageToServer(*message);
}

int GetClientMessage(SOrxMessage* message)
{
    return Poll(TheLibrary().clientQueue, message);
}

int GetServerMessage(SOrxMessage* message)
{
    return Poll(TheLibrary().serverQueue, message);
}

int WaitForClientMessage(SOrxMessage* message, int timeoutMs)
{
    if (message == nullptr)
        return 0;
    return TheLibrary().clientQueue.Wait(*message, timeoutMs);
}

int WaitForServerMessage(SOrxMessage* message, int timeoutMs)
{
    if (message == nullptr)
        return 0;
    return TheLibrary().serverQueue.Wait(*message, timeoutMs);
}

int GetClientMsgCount(void)
{
    return TheLibrary().clientQueue.Count();
}

int GetServerMsgCount(void)
{
    return TheLibrary().serverQueue.Count();
}

void ResetClientMessageFront(CMessageFront* front)
{
    if (front != nullptr)
        front->ResetClientMessageFront();
    else
        TheLibrary().clientQueue.Clear();
}

void ResetServerMessageFront(CMessageFront* front)
{
    if (front != nullptr)
        front->ResetServerMessageFront();
    else
        TheLibrary().serverQueue.Clear();
}

int GetClientAppState(void)
{
    return TheLibrary().clientQueue.GetAppState();
}

void SetClientAppState(int appState)
{
    TheLibrary().clientQueue.SetAppState(appState);
}

int GetServerAppState(void)
{
    return TheLibrary().serverQueue.GetAppState();
}

void SetServerAppState(int appState)
{
    TheLibrary().serverQueue.SetAppState(appState);
}

int GetMessageAreaState(char* reason, int reasonSize)
{
    const orvex::MessageLibrary& library = TheLibrary();
    if (reason != nullptr && reasonSize > 0) {
        const std::string& text = library.Failure();
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(reasonSize) - 1);
        std::memcpy(reason, text.data(), length);
        reason[length] = '\0';
    }
    return library.Attached() ? 1 : 0;
}
}
