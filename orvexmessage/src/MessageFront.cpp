#include "MessageLibrary.h"
#include "OrvexMessage.h"

#include <cstring>
#include <new>

using orvex::SharedQueue;
using orvex::TheLibrary;

namespace {

// Moves the list's messages into the queue in order under one hold of its
// lock, stopping at the first that does not fit so that no message overtakes
// an earlier one. The items sent are freed after the lock is released.
void SendPending(CMessageFront& front, SFrontItemTag*& head, SFrontItemTag*& tail, SharedQueue& queue)
{
    for (int32_t sent = queue.PutList(head); sent > 0; --sent)
        front.RemItem(head, tail);
}

// Queues the message behind the list's pending ones, then sends what fits.
// With nothing pending in its direction, a message that fits goes straight
// into the queue: the same order, without a stay in the list. Reports 0 only
// when the message could not even be stored.
int Post(CMessageFront& front, const SOrxMessage& message, SFrontItemTag*& head, SFrontItemTag*& tail,
         SharedQueue& queue)
{
    if (head == nullptr && queue.Put(message) == 1) {
        front.TryToSendMessages();
        return 1;
    }
    const SFrontItemTag* const before = tail;
    front.AddItem(message, head, tail);
    const bool stored = tail != before;
    front.TryToSendMessages();
    return stored ? 1 : 0;
}

void FreeList(CMessageFront& front, SFrontItemTag*& head, SFrontItemTag*& tail)
{
    while (head != nullptr)
        front.RemItem(head, tail);
}

// Each front owns its own items, so a copy and its original can both be
// destroyed with messages pending.
void CopyList(CMessageFront& front, const SFrontItemTag* from, SFrontItemTag*& head, SFrontItemTag*& tail)
{
    for (; from != nullptr; from = from->next)
        front.AddItem(from->message, head, tail);
}

} // namespace

CMessageFront::CMessageFront()
    : toServerHead(nullptr), toServerTail(nullptr), toClientHead(nullptr), toClientTail(nullptr)
{
}

CMessageFront::CMessageFront(const CMessageFront& other) : CMessageFront()
{
    *this = other;
}

CMessageFront& CMessageFront::operator=(const CMessageFront& other)
{
    if (this != &other) {
        FreeList(*this, toServerHead, toServerTail);
        FreeList(*this, toClientHead, toClientTail);
        CopyList(*this, other.toServerHead, toServerHead, toServerTail);
        CopyList(*this, other.toClientHead, toClientHead, toClientTail);
    }
    return *this;
}

CMessageFront::~CMessageFront()
{
    FreeList(*this, toServerHead, toServerTail);
    FreeList(*this, toClientHead, toClientTail);
}

void CMessageFront::AddItem(const SOrxMessage& message, SFrontItemTag*& head, SFrontItemTag*& tail)
{
    auto* item = new (std::nothrow) SFrontItemTag;
    if (item == nullptr)
        return;
    std::memcpy(&item->message, &message, sizeof message);
    item->next = nullptr;
    if (tail != nullptr)
        tail->next = item;
    else
        head = item;
    tail = item;
}

void CMessageFront::RemItem(SFrontItemTag*& head, SFrontItemTag*& tail)
{
    SFrontItemTag* item = head;
    if (item == nullptr)
        return;
    head = item->next;
    if (head == nullptr)
        tail = nullptr;
    delete item;
}

int CMessageFront::TryToSendMessages()
{
    SendPending(*this, toServerHead, toServerTail, TheLibrary().serverQueue);
    SendPending(*this, toClientHead, toClientTail, TheLibrary().clientQueue);
    // Messages left pending met a full queue. Its reader needs the processor
    // to make room, and the caller will try again soon: let the reader run.
    if (toServerHead != nullptr || toClientHead != nullptr)
        orvex::GiveWay();
    return 1;
}

int CMessageFront::PostMessageToServer(const SOrxMessage& message)
{
    return Post(*this, message, toServerHead, toServerTail, TheLibrary().serverQueue);
}

int CMessageFront::PostMessageToClient(const SOrxMessage& message)
{
    return Post(*this, message, toClientHead, toClientTail, TheLibrary().clientQueue);
}

void CMessageFront::ResetServerMessageFront()
{
    FreeList(*this, toServerHead, toServerTail);
    TheLibrary().serverQueue.Clear();
}

void CMessageFront::ResetClientMessageFront()
{
    FreeList(*this, toClientHead, toClientTail);
    TheLibrary().clientQueue.Clear();
}

int CMessageFront::GetServerAppState()
{
    return TheLibrary().serverQueue.GetAppState();
}

void CMessageFront::SetServerAppState(int appState)
{
    TheLibrary().serverQueue.SetAppState(appState);
}

int CMessageFront::GetClientAppState()
{
    return TheLibrary().clientQueue.GetAppState();
}

void CMessageFront::SetClientAppState(int appState)
{
    TheLibrary().clientQueue.SetAppState(appState);
}
