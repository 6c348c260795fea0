/*
 * Holds the run's flags; runFailed is set before std::exit, so exit handlers can see it.
 */
#include "driver/RunState.h"

#include <cstdlib>

bool runFailed = false;
bool convertUpToDate = false;

void ExitFailed()
{
    runFailed = true;
    std::exit(1);
}
