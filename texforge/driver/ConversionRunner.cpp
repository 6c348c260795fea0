/*
 * Converts on the caller's thread, tallies each result, and remembers a failure so that Finish
 * returns false.
 */
#include "driver/ConversionRunner.h"

#include "driver/ConvertOne.h"
#include "driver/Progress.h"

bool ImmediateRunner::Run(const std::string& destination, const std::string& source, int32_t limit)
{
    const int32_t result = ConvertOneFile(destination, source, limit);
    TallyResult(result);
    if (result < 0)
        anyFailed = true;
    return result >= 0;
}
