#include "platform/Output.h"

#include <cstdarg>
#include <cstdio>

namespace {

thread_local HeldOutput* heldOutput = nullptr;

void Print(bool toError, const char* format, va_list arguments)
{
    if (!heldOutput) {
        if (toError) {
            std::fflush(stdout);
            std::vfprintf(stderr, format, arguments);
        } else {
            std::vprintf(format, arguments);
        }
        return;
    }
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, arguments);
    heldOutput->Append(toError, text.data(), static_cast<size_t>(length));
}

} // namespace

void PrintOutput(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Print(false, format, arguments);
    va_end(arguments);
}

void PrintError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Print(true, format, arguments);
    va_end(arguments);
}

void HeldOutput::Append(bool toError, const char* text, size_t length)
{
    if (!pieces.empty() && pieces.back().toError == toError)
        pieces.back().text.append(text, length);
    else
        pieces.push_back({toError, std::string(text, length)});
}

void HeldOutput::Release()
{
    for (const Piece& piece : pieces) {
        if (piece.toError) {
            std::fflush(stdout);
            std::fwrite(piece.text.data(), 1, piece.text.size(), stderr);
        } else {
            std::fwrite(piece.text.data(), 1, piece.text.size(), stdout);
        }
    }
    pieces.clear();
}

HeldOutput* HoldOutput(HeldOutput* held)
{
    HeldOutput* previous = heldOutput;
    heldOutput = held;
    return previous;
}
