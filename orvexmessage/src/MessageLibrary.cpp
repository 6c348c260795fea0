#include "MessageLibrary.h"

#include <cstdio>
#include <cstring>

namespace orvex {

namespace {

constexpr const char* kNamedObjects[] = {kAreaName, kServerLockName, kClientLockName};

} // namespace

bool MessageLibrary::Load()
{
    if (loaded)
        return true;
    if (membership.BeginAttach(kNamedObjects, 3)) {
        bool created = false;
        void* view = area.Open(kAreaName, sizeof(SharedArea), created);
        if (view != nullptr) {
            if (created)
                std::memset(view, 0, sizeof(SharedArea));
            auto* shared = static_cast<SharedArea*>(view);
            serverQueue.Attach(&shared->serverQueue, kServerLockName);
            clientQueue.Attach(&shared->clientQueue, kClientLockName);
            loaded = true;
        }
        membership.EndAttach();
    }
    if (!loaded) {
        membership.Leave();
        if (!failureReported)
            std::fprintf(stderr, "OrvexMessage: cannot map the shared area %s; messages stay pending\n",
                         NamedObjectName(kAreaName).c_str());
        failureReported = true;
    }
    return loaded;
}

void MessageLibrary::Unload()
{
    if (!loaded)
        return;
    serverQueue.Detach();
    clientQueue.Detach();
    area.Close();
    membership.Leave();
    loaded = false;
}

MessageLibrary& TheLibrary()
{
    static MessageLibrary library;
    return library;
}

} // namespace orvex
