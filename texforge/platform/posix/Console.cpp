#include "platform/Platform.h"

#include <cstdio>

bool IsOwnConsole()
{
    return false;
}

void ShowPausePrompt()
{
    std::fputs("\n-----------------------\nPress ENTER to continue", stdout);
    std::fflush(stdout);
    char line[81];
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        return;
}
