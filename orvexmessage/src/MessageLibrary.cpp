/*
 * Attaches this process to the shared area and detaches it again. Load maps the area between
 * BeginAttach and EndAttach, zeroes it if newly created, then attaches both queues to their blocks
 * in it. A failure undoes the partial attach and leaves its reason in `failure`.
 */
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
    ClearObjectFailure();
    areaMissing = true;
    if (membership.BeginAttach(kNamedObjects, 3)) {
        bool created = false;
        void* view = area.Open(kAreaName, sizeof(SharedArea), created);
        if (view != nullptr) {
            areaMissing = false;
            if (created)
                std::memset(view, 0, sizeof(SharedArea));
            auto* shared = static_cast<SharedArea*>(view);
            loaded = serverQueue.Attach(&shared->serverQueue, kServerLockName) &&
                     clientQueue.Attach(&shared->clientQueue, kClientLockName);
            if (!loaded) {
                // The && stops at the first failure and a failed Attach leaves its block null, so
                // only the server queue can still point into the area closed next.
                serverQueue.Detach();
                area.Close();
            }
        }
        membership.EndAttach();
    }
    if (loaded) {
        failure.clear();
        return true;
    }
    membership.Leave();
    failure = ObjectFailure();
    if (failure.empty())
        failure = NamedObjectName(kAreaName) + ": cannot be attached";
    if (!failureReported)
        std::fprintf(stderr, "OrvexMessage: cannot map the shared area (%s); messages stay pending\n", failure.c_str());
    failureReported = true;
    return false;
}

void MessageLibrary::Unload()
{
    // A failed Load has already cleaned up, and the destructor may call this again after an
    // explicit Unload.
    if (!loaded)
        return;
    serverQueue.Detach();
    clientQueue.Detach();
    area.Close();
    membership.Leave();
    loaded = false;
    failure = NamedObjectName(kAreaName) + ": detached when the library was unloaded";
}

MessageLibrary& TheLibrary()
{
    static MessageLibrary library;
    return library;
}

} // namespace orvex
