#include "platform/Platform.h"

#include <windows.h>

bool IsOwnConsole()
{
    // A console window that the program opened for itself has its cursor still
    // at the top-left corner; one started from a shell has already printed.
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return false;
    return info.dwCursorPosition.X == 0 && info.dwCursorPosition.Y == 0 && info.dwSize.X > 0 && info.dwSize.Y > 0;
}

void ShowPausePrompt()
{
    static const char prompt[] = "\n-----------------------\nPress ENTER to continue";
    DWORD written = 0;
    WriteConsoleA(GetStdHandle(STD_OUTPUT_HANDLE), prompt, sizeof prompt - 1, &written, nullptr);
    char line[80];
    DWORD read = 0;
    ReadConsoleA(GetStdHandle(STD_INPUT_HANDLE), line, sizeof line, &read, nullptr);
}

namespace {

bool IsConsole(DWORD handleName)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(handleName), &mode) != 0;
}

} // namespace

bool StandardOutputIsTerminal()
{
    return IsConsole(STD_OUTPUT_HANDLE);
}

bool StandardErrorIsTerminal()
{
    return IsConsole(STD_ERROR_HANDLE);
}
