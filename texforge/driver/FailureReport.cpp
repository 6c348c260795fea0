/*
 * Prints a failed conversion in two parts: the Error line through PrintOutput, then path and
 * reason through PrintError.
 */
#include "driver/FailureReport.h"

#include "base/Failure.h"
#include "platform/Output.h"

void ReportFailure(const Failure& failure)
{
    const std::string& reason = failure.Reason();
    // The path is passed as an argument, so a percent sign in it prints unchanged.
    PrintError("texforge: %s: %s\n", failure.Path().c_str(), reason.empty() ? "cannot convert" : reason.c_str());
}

void ReportFailedConversion(const std::string& destination, const std::string& source, const Failure& failure)
{
    PrintOutput("Error %s->%s\n", source.c_str(), destination.c_str());
    ReportFailure(failure);
}
