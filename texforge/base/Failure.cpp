#include "base/Failure.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The innermost capture of this thread. Only the captures themselves set it,
// each for its own lifetime on its own stack, so it is the thread's
// bookkeeping of which scope receives a reason, never a reason itself.
thread_local FailureCapture* innermost = nullptr;

void Record(int error, const char* format, va_list arguments)
{
    if (!innermost || innermost->Recorded())
        return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    Failure failure;
    failure.Record(text, error);
    innermost->Absorb(failure);
}

} // namespace

void Failure::Record(const std::string& text, int error)
{
    if (!reason.empty() || text.empty())
        return;
    reason = text;
    systemError = error;
}

Failure& Failure::At(const std::string& failedPath)
{
    path = failedPath;
    return *this;
}

FailureCapture::FailureCapture() : outer(innermost)
{
    innermost = this;
}

FailureCapture::~FailureCapture()
{
    innermost = outer;
}

void FailureCapture::Absorb(const Failure& recorded)
{
    failure.Record(recorded.Reason(), recorded.SystemError());
}

void FailureCapture::PassOn() const
{
    if (outer)
        outer->Absorb(failure);
}

void RecordFailure(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Record(0, format, arguments);
    va_end(arguments);
}

void RecordSystemFailure(int error, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Record(error, format, arguments);
    va_end(arguments);
}
