#include "MessageLibrary.h"

namespace {

// Attaches the process when the library is loaded and detaches it at dlclose
// or exit. TheLibrary() is completed inside this constructor, so it is
// destroyed only after this object's destructor has detached.
struct ProcessAttachment {
    ProcessAttachment() { orvex::TheLibrary().Load(); }
    ~ProcessAttachment() { orvex::TheLibrary().Unload(); }
    ProcessAttachment(const ProcessAttachment&) = delete;
    ProcessAttachment& operator=(const ProcessAttachment&) = delete;
};

const ProcessAttachment attachment;

} // namespace
