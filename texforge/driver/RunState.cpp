#include "driver/RunState.h"

#include "driver/ConversionPool.h"

#include <cstdlib>

bool runFailed = false;
bool convertUpToDate = false;

void ExitFailed()
{
    runFailed = true;
    // Whatever the planner has held so far still goes out, in its order.
    if (ConversionPool* pool = ConversionPool::Planning())
        pool->Finish();
    std::exit(1);
}
