/* OrvexMessage: fixed-size messages between a server process and client
 * processes on one machine, through a named shared-memory area of two
 * 500-slot queues.
 *
 * C programs use the plain functions at the end of this header and handle a
 * front through a pointer. C++ programs also get CMessageFront itself, whose
 * pending lists hold posts that do not yet fit into the shared queue.
 * Programs that load the library at run time (dlopen/LoadLibrary) should look
 * up the plain names: member names carry the compiler's decoration, which
 * differs between GCC and MSVC. */
#ifndef ORVEXMESSAGE_H
#define ORVEXMESSAGE_H

#if defined(_WIN32)
#if defined(ORVEXMESSAGE_BUILDING)
#define ORVEXMESSAGE_API __declspec(dllexport)
#elif defined(ORVEXMESSAGE_STATIC)
#define ORVEXMESSAGE_API
#else
#define ORVEXMESSAGE_API __declspec(dllimport)
#endif
#elif defined(ORVEXMESSAGE_BUILDING)
#define ORVEXMESSAGE_API __attribute__((visibility("default")))
#else
#define ORVEXMESSAGE_API
#endif

/* One message. The library copies it as a whole and never looks inside; its
 * layout is agreed between the applications. */
typedef struct SOrxMessage {
    unsigned char data[132];
} SOrxMessage;

#ifdef __cplusplus

static_assert(sizeof(SOrxMessage) == 132, "SOrxMessage is exchanged as 132 bytes");

/* A message waiting in a front until its shared queue has room. */
struct SFrontItemTag {
    SOrxMessage message;
    SFrontItemTag* next;
};

/* A process's sending side. Posting never blocks: a message that does not fit
 * into the shared queue waits in the front's pending list, in order, and
 * moves on at the next post or TryToSendMessages. One front is used by one
 * thread at a time. Copying a front copies its pending messages. */
class ORVEXMESSAGE_API CMessageFront {
public:
    CMessageFront();
    CMessageFront(const CMessageFront& other);
    CMessageFront& operator=(const CMessageFront& other);
    virtual ~CMessageFront();

    void AddItem(const SOrxMessage& message, SFrontItemTag*& head, SFrontItemTag*& tail);
    void RemItem(SFrontItemTag*& head, SFrontItemTag*& tail);
    int TryToSendMessages();

    /* 1 when the message was queued or is pending, 0 when it could not be
     * stored at all (out of memory). */
    int PostMessageToServer(const SOrxMessage& message);
    int PostMessageToClient(const SOrxMessage& message);

    /* Drop this front's pending messages of one direction and every message
     * waiting in that shared queue, whichever process queued it. */
    void ResetServerMessageFront();
    void ResetClientMessageFront();

    int GetServerAppState();
    void SetServerAppState(int appState);
    int GetClientAppState();
    void SetClientAppState(int appState);

    SFrontItemTag* toServerHead;
    SFrontItemTag* toServerTail;
    SFrontItemTag* toClientHead;
    SFrontItemTag* toClientTail;
};

extern "C" {
#else
typedef struct CMessageFront CMessageFront;
#endif

/* A new empty front, or null when out of memory. Deleting a front drops the
 * messages still pending in it; a null front is ignored. */
ORVEXMESSAGE_API CMessageFront* CreateMessageFront(void);
ORVEXMESSAGE_API void DeleteMessageFront(CMessageFront* front);

/* Moves the front's pending messages into the shared queues, as many as fit,
 * in order: 1, or 0 for a null front. */
ORVEXMESSAGE_API int TryToSendMessages(CMessageFront* front);

/* The number of messages still pending in the front, both directions
 * together; 0 for a null front. A program that must not lose messages sends
 * until this is 0 before deleting the front. */
ORVEXMESSAGE_API int CountPendingMessages(const CMessageFront* front);

/* Post through a front: 1 when queued or pending, 0 when the message could
 * not be stored (or an argument is null). A server posts to the client. */
ORVEXMESSAGE_API int PostMessageToClient(CMessageFront* front, const SOrxMessage* message);
ORVEXMESSAGE_API int PostMessageToServer(CMessageFront* front, const SOrxMessage* message);

/* Take the oldest message addressed to the client (or server): 1 and the
 * message, or 0 with *message left unchanged when none is waiting. A call
 * that finds none lets other processes run before it returns, so that a
 * program polling in a loop leaves the processor to the one that posts. */
ORVEXMESSAGE_API int GetClientMessage(SOrxMessage* message);
ORVEXMESSAGE_API int GetServerMessage(SOrxMessage* message);

/* As GetClientMessage (or GetServerMessage), but when no message is waiting
 * the calling thread sleeps until one arrives or timeoutMs milliseconds have
 * passed (a negative timeoutMs waits without limit): 1 and the message, or 0
 * with *message unchanged on time-out. Returns 0 at once while the process is
 * not attached (GetMessageAreaState), since nothing can arrive then. */
ORVEXMESSAGE_API int WaitForClientMessage(SOrxMessage* message, int timeoutMs);
ORVEXMESSAGE_API int WaitForServerMessage(SOrxMessage* message, int timeoutMs);

/* Number of messages waiting for the client (or server). */
ORVEXMESSAGE_API int GetClientMsgCount(void);
ORVEXMESSAGE_API int GetServerMsgCount(void);

/* Drop the front's pending messages addressed to the client (or server) and
 * every message waiting in that shared queue, whichever process queued it: a
 * process starting as the client (or server) need not drain what an earlier
 * one left. With a null front, only the shared queue is emptied. */
ORVEXMESSAGE_API void ResetClientMessageFront(CMessageFront* front);
ORVEXMESSAGE_API void ResetServerMessageFront(CMessageFront* front);

/* The application state value of the client (or server) queue, shared by
 * every process: whatever the two applications agree on; the library defines
 * none. Reads give 0 while the process is not attached. */
ORVEXMESSAGE_API int GetClientAppState(void);
ORVEXMESSAGE_API void SetClientAppState(int appState);
ORVEXMESSAGE_API int GetServerAppState(void);
ORVEXMESSAGE_API void SetServerAppState(int appState);

/* 1 when this process is attached to the shared area and both its locks:
 * messages flow. 0 when it is not: posts stay pending in their fronts, reads
 * and counts give 0, and nothing will arrive for as long as the process runs
 * (the library attaches once, when it is loaded). The reason then goes into
 * `reason` (at most reasonSize bytes, ending in a zero byte; empty while
 * attached): the object's name and the system's error, or the user that owns
 * the object instead of this one. A program should report it and end; started
 * again once the cause is gone, it attaches. */
ORVEXMESSAGE_API int GetMessageAreaState(char* reason, int reasonSize);

#ifdef __cplusplus
}
#endif

#endif
