// The plain-named exports: the interface that C programs and programs loading
// the library by name use.
#include "MessageLibrary.h"
#include "OrvexMessage.h"

using orvex::TheLibrary;

extern "C" {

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
}
