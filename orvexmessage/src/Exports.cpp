// The plain-named exports: the interface that C programs and programs loading
// the library by name use.
#include "MessageLibrary.h"
#include "OrvexMessage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

using orvex::TheLibrary;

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
    if (message == nullptr)
        return 0;
    return TheLibrary().clientQueue.Take(*message);
}

int GetServerMessage(SOrxMessage* message)
{
    if (message == nullptr)
        return 0;
    return TheLibrary().serverQueue.Take(*message);
}

int GetClientMsgCount(void)
{
    return TheLibrary().clientQueue.Count();
}

int GetServerMsgCount(void)
{
    return TheLibrary().serverQueue.Count();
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
