#include "NamedObjects.h"

namespace orvex {

namespace {

// Built on first use: the library attaches from a static constructor of its
// own, which may run before this file's. Written only while the library
// attaches, which happens once at a time (at load, under the loader's lock).
std::string& Failure()
{
    static std::string failure;
    return failure;
}

} // namespace

void ClearObjectFailure()
{
    Failure().clear();
}

void RecordObjectFailure(const std::string& name, const std::string& reason)
{
    if (Failure().empty())
        Failure() = name + ": " + reason;
}

const std::string& ObjectFailure()
{
    return Failure();
}

} // namespace orvex
