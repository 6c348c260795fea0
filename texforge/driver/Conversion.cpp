#include "driver/Conversion.h"

#include "driver/ConversionPool.h"
#include "driver/Progress.h"
#include "driver/RunState.h"
#include "picture/Picture.h"
#include "platform/FailureReason.h"
#include "platform/Output.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "quantizer/SortPalette.h"

#include <unordered_map>

uint64_t FileTime(const std::string& path)
{
    return FileModificationTime(path);
}

uint64_t DestinationTime(const PathInfo& destination)
{
    return destination.time != 0 && !destination.ownFile ? 1 : destination.time;
}

void ReduceToSizeLimit(Picture& picture, int32_t limit)
{
    if (limit <= 1)
        return;
    while ((picture.width > limit || picture.height > limit) && picture.HalveMip()) {
    }
}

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

int32_t ConvertFile(const std::string& destination, const std::string& source, int32_t limit)
{
    TallyQueued();
    if (ConversionPool* pool = ConversionPool::Planning()) {
        pool->Queue(destination, source, limit);
        return 0;
    }
    const int32_t result = ConvertFileNow(destination, source, limit);
    TallyResult(result);
    return result;
}

int32_t ConvertFileNow(const std::string& destination, const std::string& source, int32_t limit)
{
    Picture picture;
    PrintOutput("%s\n", source.c_str());
    ClearFailureReason();
    const std::string* failedPath = nullptr;
    if (picture.Load(source) < 0 || !picture.HasContent()) {
        RecordFailure("cannot load");
        failedPath = &source;
    } else if (SortPalette(picture) < 0 || !picture.LimitAspect()) {
        // A palette index outside the palette, or a picture that would grow
        // past the size bound: each records its reason.
        failedPath = &source;
    } else {
        ReduceToSizeLimit(picture, limit);
        ClearFailureReason();
        // The texture is no more readable than the picture it shows.
        LimitNewFilePermissions(QueryPath(source).permissionBits);
        if (picture.Save(destination) < 0) {
            RecordFailure("cannot write");
            failedPath = &destination;
        }
        LimitNewFilePermissions(-1);
    }
    if (failedPath)
        ReportFailedConversion(destination, source, *failedPath);
    picture.Free();
    return failedPath ? -1 : 0;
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
    // A texture that is its own destination (a scanned PAC) writes nothing:
    // it is always up to date.
    if (SameFileName(destination, source))
        return true;
    const auto claim = claimedDestinations.emplace(FileNameKey(destination), source);
    if (claim.second)
        return true;
    PrintError("texforge: warning: %s is not converted: %s converts to %s\n", source.c_str(),
               claim.first->second.c_str(), destination.c_str());
    return false;
}

} // namespace

int32_t UpdateFile(const std::string& destination, const std::string& source, int32_t limit)
{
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
        return ConvertFile(destination, source, limit);
    const uint64_t destinationTime = DestinationTime(destinationInfo);
    // The built-in transparent picture has no file and so no time: it is made
    // when its destination is missing.
    if (IsTransparentName(source) && destinationTime != 0 && !convertUpToDate) {
        TallyUpToDate();
        return 0;
    }
    if (IsTransparentName(source))
        return ConvertFile(destination, source, limit);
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
    return ConvertFile(destination, source, limit);
}
