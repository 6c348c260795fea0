// A process that uses the library the way outside programs do: it loads it by
// path with dlopen and looks its functions up by name, the plain exports and
// the decorated members of CMessageFront. The multi-process tests run it with
// one command per process; it reports on stdout and by its exit status.
#include "OrvexMessage.h"
#include "TestMessages.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using orvextest::IsIntact;
using orvextest::MakeMessage;
using orvextest::NumberOf;
using orvextest::WriterOf;

namespace {

struct Library {
    int (*postToClient)(CMessageFront*, const SOrxMessage*);
    int (*postToServer)(CMessageFront*, const SOrxMessage*);
    int (*getClientMessage)(SOrxMessage*);
    int (*getServerMessage)(SOrxMessage*);
    int (*waitClientMessage)(SOrxMessage*, int);
    int (*waitServerMessage)(SOrxMessage*, int);
    int (*getClientCount)();
    int (*getServerCount)();
    int (*getAreaState)(char*, int);
    // Members take the object as their first argument in the Itanium C++ ABI.
    void (*construct)(CMessageFront*);
    void (*destroy)(CMessageFront*);
    int (*trySend)(CMessageFront*);
    void (*resetClient)(CMessageFront*);
    int (*getServerState)(CMessageFront*);
    int (*getClientState)(CMessageFront*);
    void (*setServerState)(CMessageFront*, int);
    void (*setClientState)(CMessageFront*, int);
};

Library lib;

template <typename Function> void Find(void* handle, Function& function, const char* name)
{
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "missing export %s\n", name);
        std::exit(2);
    }
    std::memcpy(&function, &symbol, sizeof symbol);
}

void LoadLibrary()
{
    const char* path = std::getenv("ORVEX_LIBRARY");
    void* handle = path != nullptr ? dlopen(path, RTLD_NOW) : nullptr;
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", path != nullptr ? path : "(ORVEX_LIBRARY unset)");
        std::exit(2);
    }
    Find(handle, lib.postToClient, "PostMessageToClient");
    Find(handle, lib.postToServer, "PostMessageToServer");
    Find(handle, lib.getClientMessage, "GetClientMessage");
    Find(handle, lib.getServerMessage, "GetServerMessage");
    Find(handle, lib.waitClientMessage, "WaitForClientMessage");
    Find(handle, lib.waitServerMessage, "WaitForServerMessage");
    Find(handle, lib.getClientCount, "GetClientMsgCount");
    Find(handle, lib.getServerCount, "GetServerMsgCount");
    Find(handle, lib.getAreaState, "GetMessageAreaState");
    Find(handle, lib.construct, "_ZN13CMessageFrontC1Ev");
    Find(handle, lib.destroy, "_ZN13CMessageFrontD1Ev");
    Find(handle, lib.trySend, "_ZN13CMessageFront17TryToSendMessagesEv");
    Find(handle, lib.resetClient, "_ZN13CMessageFront23ResetClientMessageFrontEv");
    Find(handle, lib.getServerState, "_ZN13CMessageFront17GetServerAppStateEv");
    Find(handle, lib.getClientState, "_ZN13CMessageFront17GetClientAppStateEv");
    Find(handle, lib.setServerState, "_ZN13CMessageFront17SetServerAppStateEi");
    Find(handle, lib.setClientState, "_ZN13CMessageFront17SetClientAppStateEi");
}

// A front built and destroyed through the library's own members.
class Front {
public:
    Front() { lib.construct(front()); }
    ~Front() { lib.destroy(front()); }
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;
    CMessageFront* front() { return reinterpret_cast<CMessageFront*>(storage); }
    // The peer links nothing of the library, so the type info of CMessageFront
    // that UBSan's vptr check refers to is not there: read the lists unchecked.
    __attribute__((no_sanitize("undefined"))) bool Pending()
    {
        return front()->toServerHead != nullptr || front()->toClientHead != nullptr;
    }
    void Flush()
    {
        // A send that leaves messages pending lets the reader run.
        while (Pending())
            lib.trySend(front());
    }

private:
    alignas(CMessageFront) unsigned char storage[sizeof(CMessageFront)];
};

bool ToServer(const std::string& direction)
{
    return direction == "server";
}

int Post(Front& front, bool toServer, const SOrxMessage& message)
{
    return toServer ? lib.postToServer(front.front(), &message) : lib.postToClient(front.front(), &message);
}

int Get(bool fromServer, SOrxMessage& message)
{
    return fromServer ? lib.getServerMessage(&message) : lib.getClientMessage(&message);
}

int Wait(bool fromServer, SOrxMessage& message, int timeoutMs)
{
    return fromServer ? lib.waitServerMessage(&message, timeoutMs) : lib.waitClientMessage(&message, timeoutMs);
}

// post server|client WRITER COUNT: numbered messages, all delivered before exit.
int PostNumbered(bool toServer, uint32_t writer, uint32_t count)
{
    Front front;
    for (uint32_t number = 0; number < count; ++number) {
        if (Post(front, toServer, MakeMessage(writer, number)) != 1)
            return 1;
        // Keep the pending list short; the queue stays full while the reader lags.
        while (front.Pending())
            lib.trySend(front.front());
    }
    return 0;
}

// read|wait-read server|client WRITERS COUNT: every writer's messages, each
// in order, polling in a tight loop or sleeping while none is waiting.
int ReadNumbered(bool fromServer, bool sleep, uint32_t writers, uint32_t count)
{
    std::map<uint32_t, uint32_t> next;
    for (uint64_t received = 0; received < uint64_t{writers} * count;) {
        SOrxMessage message;
        if (sleep ? Wait(fromServer, message, 30000) == 0 : Get(fromServer, message) == 0) {
            if (sleep) {
                std::printf("nothing came within 30 s\n");
                return 1;
            }
            continue;
        }
        if (!IsIntact(message) || WriterOf(message) >= writers || NumberOf(message) != next[WriterOf(message)]) {
            std::printf("out of order: writer %u number %u\n", WriterOf(message), NumberOf(message));
            return 1;
        }
        ++next[WriterOf(message)];
        ++received;
    }
    return 0;
}

// Keeps the library loaded until stdin closes.
void HoldUntilInputCloses()
{
    char buffer[16];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
}

// wait-each server|client: says "waiting", then "got NUMBER" for each message
// it takes, sleeping without a time-out in between, until it is killed.
int WaitEach(bool fromServer)
{
    std::printf("waiting\n");
    for (;;) {
        SOrxMessage message;
        if (Wait(fromServer, message, -1) == 1)
            std::printf("got %u\n", NumberOf(message));
    }
}

// fork-post COUNT parent|child: forks, and the one named ends through exit()
// at once. Once it has gone, the other posts COUNT numbered messages to the
// server, says "posted" and keeps the library until stdin closes.
int ForkAndPost(uint32_t count, bool parentLeaves)
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if ((child > 0) == parentLeaves)
        return 0;
    if (child > 0) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
    } else {
        for (int waited = 0; getppid() == parent; ++waited) {
            if (waited == 30000)
                return 1;
            usleep(1000);
        }
    }
    if (PostNumbered(true, 0, count) != 0)
        return 1;
    std::printf("posted\n");
    HoldUntilInputCloses();
    return 0;
}

// exchange server|client COUNT: both directions at once, as the named role.
int Exchange(bool asServer, uint32_t count)
{
    Front front;
    uint32_t sent = 0, received = 0;
    while (sent < count || received < count || front.Pending()) {
        if (sent < count && !front.Pending()) {
            if (Post(front, !asServer, MakeMessage(asServer ? 1 : 2, sent)) != 1)
                return 1;
            ++sent;
        } else if (front.Pending()) {
            lib.trySend(front.front());
        }
        SOrxMessage message;
        while (received < count && Get(asServer, message) == 1) {
            if (!IsIntact(message) || WriterOf(message) != (asServer ? 2u : 1u) || NumberOf(message) != received) {
                std::printf("exchange broken at %u: writer %u number %u\n", received, WriterOf(message),
                            NumberOf(message));
                return 1;
            }
            ++received;
        }
    }
    return 0;
}

// hammer SEED: random posts and takes on both queues until killed.
int Hammer(uint32_t seed)
{
    Front front;
    std::mt19937 random(seed);
    for (uint32_t number = 0;; ++number) {
        const bool toServer = (random() & 1) != 0;
        if (random() % 5 < 3) {
            if (!front.Pending())
                Post(front, toServer, MakeMessage(seed, number));
            else
                lib.trySend(front.front());
        } else {
            // Some takes sleep a moment: a hammer killed asleep must not
            // stop the others either.
            SOrxMessage message;
            const int taken = random() % 2 == 0 ? Get(toServer, message) : Wait(toServer, message, 1);
            if (taken == 1 && !IsIntact(message)) {
                std::printf("torn message\n");
                return 3;
            }
        }
    }
}

// check: both counts in range, then every waiting message intact.
int Check()
{
    const int serverCount = lib.getServerCount(), clientCount = lib.getClientCount();
    std::printf("%d %d\n", serverCount, clientCount);
    if (serverCount < 0 || serverCount > 500 || clientCount < 0 || clientCount > 500)
        return 1;
    SOrxMessage message;
    int drained = 0;
    for (bool server : {true, false}) {
        while (Get(server, message) == 1) {
            if (!IsIntact(message))
                return 1;
            ++drained;
        }
    }
    return drained == serverCount + clientCount ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: orvexmessage_peer COMMAND ...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    auto number = [&](int index) {
        return index < argc ? static_cast<uint32_t>(std::strtoul(argv[index], nullptr, 10)) : 0u;
    };
    const std::string direction = argc > 2 ? argv[2] : "";
    LoadLibrary();
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    if (command == "post")
        return PostNumbered(ToServer(direction), number(3), number(4));
    if (command == "read" || command == "wait-read")
        return ReadNumbered(ToServer(direction), command == "wait-read", number(3), number(4));
    if (command == "wait-each")
        return WaitEach(ToServer(direction));
    if (command == "fork-post")
        return ForkAndPost(number(2), std::string(argc > 3 ? argv[3] : "") == "parent");
    if (command == "exchange")
        return Exchange(ToServer(direction), number(3));
    if (command == "hammer")
        return Hammer(number(2));
    if (command == "check")
        return Check();
    if (command == "state") {
        char reason[512];
        const int state = lib.getAreaState(reason, sizeof reason);
        std::printf("%d %s\n", state, reason);
        return 0;
    }
    if (command == "count") {
        std::printf("%d %d\n", lib.getServerCount(), lib.getClientCount());
        return 0;
    }
    if (command == "set-states") {
        Front front;
        lib.setServerState(front.front(), static_cast<int>(number(2)));
        lib.setClientState(front.front(), static_cast<int>(number(3)));
        return 0;
    }
    if (command == "states") {
        Front front;
        std::printf("%d %d\n", lib.getServerState(front.front()), lib.getClientState(front.front()));
        return 0;
    }
    if (command == "reset-client") {
        Front front;
        lib.resetClient(front.front());
        return 0;
    }
    if (command == "hold") {
        std::printf("ready\n");
        HoldUntilInputCloses();
        return 0;
    }
    if (command == "die") {
        // Leaves messages and states behind, then ends without any unload work.
        Front front;
        const SOrxMessage message = MakeMessage(9, 0);
        for (int i = 0; i < 10; ++i)
            lib.postToServer(front.front(), &message);
        lib.setServerState(front.front(), 77);
        std::raise(SIGKILL);
    }
    if (command == "half-loaded") {
        // Reports what a process sees when the area could not be mapped.
        Front front;
        const SOrxMessage message = MakeMessage(5, 0);
        SOrxMessage out = MakeMessage(6, 0);
        const int posted = lib.postToServer(front.front(), &message);
        lib.trySend(front.front());
        std::printf("%d %d %d %d %d\n", posted, front.Pending() ? 1 : 0, lib.getServerMessage(&out),
                    lib.getServerCount(), lib.getServerState(front.front()));
        return 0;
    }
    return Usage();
}
