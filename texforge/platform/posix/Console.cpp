/*
 * Prompts for ENTER and waits for input, and asks isatty about the output streams.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <unistd.h>

bool IsOwnConsole()
{
    return false;
}

void ShowPausePrompt()
{
    std::fputs("\n-----------------------\nPress ENTER to continue", stdout);
    // The prompt ends without a newline, so it could stay buffered while fgets waits.
    std::fflush(stdout);
    char line[81];
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        return;
}

bool StandardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}
