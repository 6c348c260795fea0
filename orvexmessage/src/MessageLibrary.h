// The library's per-process state: the shared area and its two queues, from
// process attach to process detach.
#pragma once

#include "NamedObjects.h"
#include "SharedQueue.h"

namespace orvex {

class MessageLibrary {
public:
    MessageLibrary() = default;
    MessageLibrary(const MessageLibrary&) = delete;
    MessageLibrary& operator=(const MessageLibrary&) = delete;
    ~MessageLibrary() { Unload(); }

    // Maps the shared area and attaches both queues. When the area cannot be
    // mapped the process stays half loaded: queues unattached, posts pending,
    // reads and counts 0; this is said once on stderr.
    bool Load();
    void Unload();

    SharedQueue serverQueue;
    SharedQueue clientQueue;

private:
    NamedArea area;
    ProcessMembership membership;
    bool loaded = false;
    bool failureReported = false;
};

// The process-wide instance. It is built on first use, before the entry point
// attaches the process, so it outlives the detach at unload.
MessageLibrary& TheLibrary();

} // namespace orvex
