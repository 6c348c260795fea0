/*
 * Converts each step at once on the calling thread and remembers any failure for Finish to report.
 */
#include "driver/ConversionRunner.h"

#include "driver/ConvertOne.h"
#include "driver/Progress.h"

bool ImmediateRunner::Run(const Step& step)
{
    const int32_t result = ConvertOneFile(step.destination, step.source, step.limit, settings);
    TallyResult(result);
    if (result < 0)
        anyFailed = true;
    return result >= 0;
}
