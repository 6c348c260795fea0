#include "driver/Conversion.h"

#include "driver/ConversionRunner.h"
#include "driver/FailureReport.h"
#include "driver/Progress.h"
#include "driver/RunState.h"
#include "driver/SourceCollisions.h"
#include "picture/Picture.h"
#include "platform/FailureReason.h"
#include "platform/Output.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

#include <unordered_map>

uint64_t FileTime(const std::string& path)
{
    return FileModificationTime(path);
}

uint64_t DestinationTime(const PathInfo& destination)
{
    return destination.time != 0 && !destination.ownFile ? 1 : destination.time;
}

int32_t ConvertFile(const std::string& destination, const std::string& source, int32_t limit,
                    ConversionRunner& runner)
{
    TallyQueued();
    return runner.Run(destination, source, limit) ? 0 : -1;
}

namespace {

// Every destination this run has handed out, by FileNameKey, with the source
// that took it.
std::unordered_map<std::string, std::string> claimedDestinations;

// Takes destination for source. A destination that an earlier source of this
// run took is written once only: the later source is passed over with a
// warning, so that the result does not depend on which of the two conversions
// a pool finishes last, or on whether the first was already written when the
// time test of the second ran.
bool ClaimDestination(const std::string& destination, const std::string& source)
{
    const auto claim = claimedDestinations.emplace(FileNameKey(destination), source);
    if (claim.second)
        return true;
    ReportPassedOver(source, claim.first->second, destination);
    return false;
}

} // namespace

int32_t UpdateFile(const std::string& destination, const std::string& source, int32_t limit,
                   ConversionRunner& runner)
{
    // A texture that is its own destination (a scanned PAC) is never written
    // from itself: not with -force, which would only lose quality, and not
    // when another user owns it, whose file it would replace.
    if (SameFileName(destination, source)) {
        TallyUpToDate();
        return 0;
    }
    if (!ClaimDestination(destination, source))
        return 0;
    // A device, FIFO, socket or folder in the destination's place is never
    // replaced; nothing is read for it. The lines are those of a failed
    // conversion.
    ClearFailureReason();
    const PathInfo destinationInfo = QueryPath(destination);
    if (!MayReplaceWithFile(destinationInfo)) {
        PrintOutput("%s\n", source.c_str());
        ReportFailedConversion(destination, source, destination);
        return -1;
    }
    const PathInfo sourceInfo = QueryPath(source);
    // A FIFO, device or socket is never up to date: converting it fails, with
    // the reason, whatever the times say.
    if (sourceInfo.kind == PathKind::SpecialFile)
        return ConvertFile(destination, source, limit, runner);
    const uint64_t destinationTime = DestinationTime(destinationInfo);
    // The built-in transparent picture has no file and so no time: it is made
    // when its destination is missing.
    if (IsTransparentName(source) && destinationTime != 0 && !convertUpToDate) {
        TallyUpToDate();
        return 0;
    }
    if (IsTransparentName(source))
        return ConvertFile(destination, source, limit, runner);
    // A source that is not there has failed, it is not up to date.
    if (sourceInfo.kind == PathKind::Missing) {
        ClearFailureReason();
        RecordFailure("cannot open: %s", sourceInfo.reason.c_str());
        ReportFailedConversion(destination, source, source);
        TallyQueued();
        TallyResult(-1);
        return -1;
    }
    if (sourceInfo.time <= destinationTime && !convertUpToDate) {
        TallyUpToDate();
        return 0;
    }
    if (destinationTime != 0)
        PrintOutput("Overwrite %s->%s\n", source.c_str(), destination.c_str());
    return ConvertFile(destination, source, limit, runner);
}
