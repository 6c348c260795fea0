/*
 * Holds a per-thread reason that ignores further records until it is cleared, so the aside must
 * clear before it can put the kept text back.
 */
#include "base/FailureReason.h"

#include <cstdarg>
#include <cstdio>

namespace {

thread_local std::string reason;

} // namespace

void RecordFailure(const char* format, ...)
{
    if (!reason.empty())
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    reason = text;
}

const std::string& FailureReason()
{
    return reason;
}

void ClearFailureReason()
{
    reason.clear();
}

FailureReasonAside::FailureReasonAside() : kept(FailureReason())
{
    ClearFailureReason();
}

FailureReasonAside::~FailureReasonAside()
{
    ClearFailureReason();
    // The "%s" keeps percent signs in the text from acting as a format.
    if (!kept.empty())
        RecordFailure("%s", kept.c_str());
}
