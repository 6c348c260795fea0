/*
 * Holds the process-wide failure flag, set before std::exit so that exit handlers can read it.
 */
#include "driver/RunState.h"

#include <cstdlib>

bool runFailed = false;

void ExitFailed()
{
    runFailed = true;
    std::exit(1);
}
