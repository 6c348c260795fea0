// The library's per-process state: the shared area and its two queues, from
// process attach to process detach.
#pragma once

#include "NamedObjects.h"
#include "SharedQueue.h"

#include <string>

namespace orvex {

class MessageLibrary {
public:
    MessageLibrary() = default;
    MessageLibrary(const MessageLibrary&) = delete;
    MessageLibrary& operator=(const MessageLibrary&) = delete;
    ~MessageLibrary() { Unload(); }

    // Maps the shared area and attaches both queues, all or nothing. When that
    // fails the process stays unattached: posts pending, reads and counts 0.
    // This is said once on stderr, naming the object and the reason, which
    // also stays for GetMessageAreaState.
    bool Load();
    void Unload();

    bool Attached() const { return loaded; }
    // "<object>: <reason>" while not attached, empty while attached.
    const std::string& Failure() const { return failure; }
    // True when the last Load failed on the area itself rather than on a lock.
    bool AreaMissing() const { return areaMissing; }

    SharedQueue serverQueue;
    SharedQueue clientQueue;

private:
    NamedArea area;
    ProcessMembership membership;
    bool loaded = false;
    bool areaMissing = false;
    bool failureReported = false;
    std::string failure = "the library is not loaded";
};

// The process-wide instance. It is built on first use, before the entry point
// attaches the process, so it outlives the detach at unload.
MessageLibrary& TheLibrary();

} // namespace orvex
