#include "platform/Output.h"

#include "platform/Platform.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Where what this thread prints is held: a conversion's own held output for
// its length (given it by the runner), or the pool's entry for the planning
// it does on this thread. The messages that readers and the palette code
// print deep inside a conversion (the GIF reader's, "Color<0") reach it
// here. Null: straight out.
thread_local HeldOutput* heldOutput = nullptr;

// Whether the streams are terminals, asked once.
bool OutputIsTerminal()
{
    static const bool terminal = StandardOutputIsTerminal();
    return terminal;
}

bool ErrorIsTerminal()
{
    static const bool terminal = StandardErrorIsTerminal();
    return terminal;
}

// The status line's state, and the last character written to standard
// output; the lock also keeps a status update from cutting into a write.
std::mutex streamLock;
size_t statusLength = 0; // the status line on screen; 0 when none is
char lastOutputCharacter = '\n';

// Overwrites what is on the status line with spaces and goes back to its
// start: plain characters, which every terminal and console understands.
void BlankStatus()
{
    const std::string blank = "\r" + std::string(statusLength, ' ') + "\r";
    std::fwrite(blank.data(), 1, blank.size(), stderr);
}

// Erases the status line before other text goes to the terminal. Needs the lock.
void EraseStatus()
{
    if (statusLength > 0) {
        BlankStatus();
        statusLength = 0;
    }
}

void WriteOutput(const char* text, size_t length)
{
    if (length == 0)
        return;
    std::fwrite(text, 1, length, stdout);
    lastOutputCharacter = text[length - 1];
}

void WriteError(const char* text, size_t length)
{
    // Standard output first, so that a terminal shows the message after the
    // lines that led to it.
    std::fflush(stdout);
    std::fwrite(text, 1, length, stderr);
}

void Print(bool toError, const char* format, va_list arguments)
{
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, arguments);
    text.pop_back();
    if (heldOutput) {
        heldOutput->Append(toError, text.data(), text.size());
        return;
    }
    HeldOutput direct;
    direct.Append(toError, text.data(), text.size());
    ReleaseHeldOutput(direct);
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

void ReleaseHeldOutput(HeldOutput& held)
{
    const std::vector<HeldOutput::Piece> pieces = held.Take();
    std::lock_guard<std::mutex> lock(streamLock);
    for (const HeldOutput::Piece& piece : pieces) {
        if (piece.toError || OutputIsTerminal())
            EraseStatus();
        if (piece.toError)
            WriteError(piece.text.data(), piece.text.size());
        else
            WriteOutput(piece.text.data(), piece.text.size());
    }
    // Straight to the descriptor: a run ended by a signal leaves nothing of
    // what it printed in a stdio buffer.
    std::fflush(stdout);
}

void ShowStatusLine(const std::string& text)
{
    if (!ErrorIsTerminal())
        return;
    std::lock_guard<std::mutex> lock(streamLock);
    std::fflush(stdout);
    if (text.size() < statusLength)
        BlankStatus();
    std::fprintf(stderr, "\r%s", text.c_str());
    statusLength = text.size();
}

void EndStatusLine()
{
    std::lock_guard<std::mutex> lock(streamLock);
    EraseStatus();
}

void EndOutputLine()
{
    std::lock_guard<std::mutex> lock(streamLock);
    if (OutputIsTerminal() && lastOutputCharacter != '\n') {
        EraseStatus();
        WriteOutput("\n", 1);
        std::fflush(stdout);
    }
}

HeldOutput* HoldOutput(HeldOutput* held)
{
    HeldOutput* previous = heldOutput;
    heldOutput = held;
    return previous;
}
