#include "driver/FailureReport.h"

#include "base/FailureReason.h"
#include "platform/Output.h"

void ReportFailure(const std::string& path)
{
    const std::string& reason = FailureReason();
    PrintError("texforge: %s: %s\n", path.c_str(), reason.empty() ? "cannot convert" : reason.c_str());
}

void ReportFailedConversion(const std::string& destination, const std::string& source, const std::string& failedPath)
{
    PrintOutput("Error %s->%s\n", source.c_str(), destination.c_str());
    ReportFailure(failedPath);
}
