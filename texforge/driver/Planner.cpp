#include "driver/Planner.h"

#include "driver/DestinationCheck.h"
#include "driver/FileTimes.h"
#include "driver/FileView.h"
#include "driver/Naming.h"
#include "driver/SizeTable.h"
#include "driver/SourceCollisions.h"
#include "picture/Picture.h"
#include "base/Failure.h"
#include "base/Paths.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Formatted(const char* format, const std::string& a, const std::string& b = {})
{
    const int length = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::snprintf(&text[0], text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

Step MakeStep(StepKind kind, const std::string& source = {}, const std::string& destination = {},
              const std::string& text = {})
{
    Step step;
    step.kind = kind;
    step.source = source;
    step.destination = destination;
    step.text = text;
    return step;
}

// The reason of a failure, as a failure reports it.
std::string ReasonOf(const Failure& failure)
{
    const std::string& reason = failure.Reason();
    return reason.empty() ? "cannot convert" : reason;
}

} // namespace

Planner::Planner(const FileView& files, SizeTable& sizes, StepSink& sink, const PlanOptions& options)
    : files(files), sizes(sizes), sink(sink), options(options)
{
}

void Planner::Yield(Step step)
{
    sink.Take(step);
}

void Planner::Print(const std::string& text, bool toError)
{
    Step step = MakeStep(StepKind::Print, {}, {}, text);
    step.toError = toError;
    Yield(std::move(step));
}

void Planner::Skip(const std::string& source, const std::string& convertedInstead, const std::string& destination)
{
    Yield(MakeStep(StepKind::Skip, source, destination, convertedInstead + " converts to " + destination));
}

int32_t Planner::Fail(const std::string& source, const std::string& destination, const std::string& reason)
{
    Yield(MakeStep(StepKind::Fail, source, destination, reason));
    return -1;
}

// --- One path given alone ------------------------------------------------------

int32_t Planner::ConvertPath(const std::string& source)
{
    try {
        if (!options.outFolder.empty()) {
            std::string pattern = options.outFolder;
            AppendSeparator(pattern, kPathSeparator);
            const std::unique_ptr<FolderView> out = files.List(pattern + "*.*");
            outIdentified = out->Listed() && out->Identity(outIdentity);
        }
        const int32_t result = ScanPath(source, true, nullptr, {});
        if (scanned && !scanFailed && pictures == 0)
            Print("texforge: warning: " + source + ": no picture to convert (" + ScannedExtensions() + ")\n", true);
        return scanFailed ? -1 : result;
    } catch (...) { // out of memory while planning: the run fails, nothing escapes
        return -1;
    }
}

// named is set for the path given on the command line. parent is the listing
// that found source as its entry nameInParent, null for the named path.
int32_t Planner::ScanPath(const std::string& source, bool named, const FolderView* parent,
                          const std::string& nameInParent)
{
    // A FIFO, device or socket is no folder to scan: it goes the way of a
    // file, whose load refuses it with the reason.
    const PathKind kind = parent ? PathKind::Folder : files.Query(source).kind;
    if (kind == PathKind::RegularFile || kind == PathKind::SpecialFile || (named && IsTransparentName(source))) {
        rootLength = FileNamePart(source);
        return ConvertNamed(PlacedDestination(source, rootLength, options.outFolder, options.format), source);
    }

    std::string pattern = source;
    const std::string sourceName = source.substr(FileNamePart(source));
    const bool wildcard = sourceName.find_first_of("?*") != std::string::npos;
    if (!wildcard) {
        AppendSeparator(pattern, kPathSeparator);
        pattern += "*.*";
    }
    const std::string folder = pattern.substr(0, FileNamePart(pattern));

    const std::unique_ptr<FolderView> listing = files.List(pattern, parent, nameInParent);
    FileIdentity identity;
    const bool identified = listing->Identity(identity);
    if (identified && std::find(activeFolders.begin(), activeFolders.end(), identity) != activeFolders.end())
        return 0;
    if (named)
        rootLength = folder.size();
    else if (identified && outIdentified && identity == outIdentity)
        return 0;

    scanned = true;
    Yield(MakeStep(StepKind::FolderScanned, source));
    if (!listing->Listed()) {
        // A folder that went away since its parent was listed has nothing left
        // to convert. Anything else that cannot be listed, a named path or a
        // pattern whose folder is not there included, is a failure the scan
        // reports and goes on from.
        if (listing->Missing() && !named)
            return 0;
        const std::string reason = ReasonOf(listing->ListingFailure());
        Print("texforge: " + source + ": " + reason + "\n", true);
        scanFailed = true;
        return Fail(source, std::string(), reason);
    }
    if (identified)
        activeFolders.push_back(identity);
    // The folder's pictures are listed before the first converts, so that one
    // met later can still take a destination from one met earlier.
    std::vector<FolderEntry> entries;
    SourceCollisions collisions(options.format);
    FolderEntry entry;
    while (listing->Next(entry)) {
        if (!entry.isDirectory && IsScannedPicture(entry.name))
            collisions.Add(folder + entry.name);
        entries.push_back(entry);
    }
    for (const FolderEntry& listed : entries) {
        const std::string path = folder + listed.name;
        // A folder is entered, whatever its name: grass.tga/ is no picture.
        if (listed.isDirectory) {
            ScanPath(path, false, listing.get(), listed.name);
            continue;
        }
        if (!IsScannedPicture(listed.name))
            continue;
        ++pictures;
        const std::string destination = PlacedDestination(path, rootLength, options.outFolder, options.format);
        const std::string instead = collisions.ConvertedInstead(path);
        if (!instead.empty()) {
            Skip(path, instead, destination);
            continue;
        }
        if (ConvertScanned(destination, path) < 0)
            scanFailed = true;
    }
    if (identified)
        activeFolders.pop_back();
    return 0;
}

// --- Limits ----------------------------------------------------------------------

// Prints the Limit line of the destination and gives the limit its
// conversion uses.
int32_t Planner::EffectiveLimit(const std::string& destination)
{
    const int32_t entryLimit = sizes.SizeLimitFor(destination);
    // No line break: the source name that follows completes the line, and the
    // scripts that read our output expect the two on one line. A person at a
    // terminal gets the line break.
    Print("Limit size of " + destination + " to " + std::to_string(entryLimit) + (options.limitLineEnds ? "\n" : ""));
    if (entryLimit == 0)
        return 0;
    return entryLimit < options.sizeLimit ? entryLimit : options.sizeLimit;
}

int32_t Planner::ConvertNamed(const std::string& destination, const std::string& source)
{
    try {
        return ConvertSequence(destination, source, EffectiveLimit(destination));
    } catch (...) {
        return -1;
    }
}

int32_t Planner::ConvertScanned(const std::string& destination, const std::string& source)
{
    const int32_t limit = EffectiveLimit(destination);
    // An entry that has gone since the folder was listed would pass the time
    // test as up to date; converting it fails instead, with the reason.
    if (files.Query(source).kind == PathKind::Missing)
        return ConvertFile(destination, source, limit);
    return UpdateFile(destination, source, limit);
}

// --- Animations --------------------------------------------------------------------

int32_t Planner::ConvertSequence(const std::string& destination, const std::string& source, int32_t limit)
{
    const int32_t first = SequenceNumber(source);
    if (first < 0)
        return UpdateFile(destination, source, limit);
    std::string sourcePrefix, sourceSuffix, destinationPrefix, destinationSuffix;
    SplitSequenceName(source, sourcePrefix, sourceSuffix);
    if (SplitSequenceName(destination, destinationPrefix, destinationSuffix) < 0) {
        Print("Animated texture syntax error.\n");
        const size_t extension =
            FileNamePart(destination) + ExtensionPart(destination.substr(FileNamePart(destination)));
        const std::string example =
            FrameName(destination.substr(0, extension) + ".", first, destination.substr(extension));
        const std::string reason = source + " is frame " + FrameName("", first, "") +
                                   " of an animation, so its destination needs a frame number too, such as " + example;
        Print("texforge: " + destination + ": " + reason + "\n", true);
        Fail(source, destination, reason);
        Yield(MakeStep(StepKind::Stop));
        return -1;
    }
    // A numbered file whose first frame name leads nowhere is a picture of its
    // own (or, when it does not exist either, a missing source).
    if (files.Query(FrameName(sourcePrefix, first, sourceSuffix)).time == 0)
        return UpdateFile(destination, source, limit);

    // The frames up to the first missing one are named before any converts:
    // one whose destination would replace a source picture refuses the whole
    // animation. A frame that is its own destination is up to date.
    struct Frame {
        std::string destination;
        std::string source;
    };
    std::vector<Frame> frames;
    for (int32_t frame = first;; ++frame) {
        Frame named{FrameName(destinationPrefix, frame, destinationSuffix),
                    FrameName(sourcePrefix, frame, sourceSuffix)};
        if (files.Query(named.source).time == 0)
            break;
        frames.push_back(std::move(named));
        if (frame == INT32_MAX)
            break;
    }
    for (const Frame& frame : frames) {
        if (SameFileName(frame.destination, frame.source))
            continue;
        const std::string refusal =
            DestinationRefusal(frame.destination, {frame.source}, files.Query(frame.destination).time != 0);
        if (!refusal.empty()) {
            Print("texforge: " + frame.destination + ": " + refusal + "\n", true);
            return Fail(frame.source, frame.destination, refusal);
        }
    }
    WarnAboutGap(first + static_cast<int32_t>(frames.size()), sourcePrefix, sourceSuffix);
    // A runner that converts the frames ahead of their turn drops what follows
    // a failed frame, so the walk ends there all the same.
    Yield(MakeStep(StepKind::FramesBegin));
    int32_t result = 0;
    for (const Frame& frame : frames) {
        if (UpdateFile(frame.destination, frame.source, limit) < 0) {
            result = -1;
            break;
        }
    }
    Yield(MakeStep(StepKind::FramesEnd));
    return result;
}

// An animation ends at its first missing frame; when later frames exist, the
// gap is most likely a mistake, and a person is told which frame is missing.
void Planner::WarnAboutGap(int32_t missing, const std::string& sourcePrefix, const std::string& sourceSuffix)
{
    if (missing == INT32_MAX)
        return;
    const std::string folder = sourcePrefix.substr(0, FileNamePart(sourcePrefix));
    // A folder that cannot be listed only means no warning.
    const std::unique_ptr<FolderView> listing = files.List(sourcePrefix + "*" + sourceSuffix);
    int32_t after = -1;
    FolderEntry entry;
    while (listing->Listed() && listing->Next(entry)) {
        std::string prefix, suffix;
        const std::string path = folder + entry.name;
        const int32_t frame = SequenceNumber(path);
        if (entry.isDirectory || frame <= missing || SplitSequenceName(path, prefix, suffix) < 0)
            continue;
        if (SameFileName(prefix, sourcePrefix) && SameFileName(suffix, sourceSuffix) && (after < 0 || frame < after))
            after = frame;
    }
    if (after >= 0)
        Print("texforge: warning: " + FrameName(sourcePrefix, missing, sourceSuffix) +
                  " is missing, so the animation ends before it; " + FrameName(sourcePrefix, after, sourceSuffix) +
                  " and the frames after it are not converted\n",
              true);
}

// --- The up-to-date test -------------------------------------------------------------

// Takes destination for source. A destination that an earlier source of this
// run took is written once only: the later source is passed over with a
// warning, so that the result does not depend on which of the two conversions
// a pool finishes last, or on whether the first was already written when the
// time test of the second ran.
bool Planner::ClaimDestination(const std::string& destination, const std::string& source)
{
    const auto claim = claimedDestinations.emplace(FileNameKey(destination), source);
    if (claim.second)
        return true;
    Skip(source, claim.first->second, destination);
    return false;
}

int32_t Planner::UpdateFile(const std::string& destination, const std::string& source, int32_t limit)
{
    Step upToDate = MakeStep(StepKind::UpToDate, source, destination);
    upToDate.limit = limit;
    // A texture that is its own destination (a scanned PAC) is never written
    // from itself: not with -force, which would only lose quality, and not
    // when another user owns it, whose file it would replace.
    if (SameFileName(destination, source)) {
        Yield(upToDate);
        return 0;
    }
    if (!ClaimDestination(destination, source))
        return 0;
    // A device, FIFO, socket or folder in the destination's place is never
    // replaced; nothing is read for it. The lines are those of a failed
    // conversion.
    const PathInfo destinationInfo = files.Query(destination);
    Failure refusal;
    if (!MayReplaceWithFile(destinationInfo, refusal)) {
        const std::string reason = ReasonOf(refusal);
        Print(source + "\n");
        Print(Formatted("Error %s->%s\n", source, destination));
        Print("texforge: " + destination + ": " + reason + "\n", true);
        return Fail(source, destination, reason);
    }
    const PathInfo sourceInfo = files.Query(source);
    // Nor is it written from itself under another name (./x.pac, a link).
    if (sourceInfo.kind == PathKind::RegularFile && sourceInfo.identity.Known() &&
        sourceInfo.identity == destinationInfo.identity) {
        Yield(upToDate);
        return 0;
    }
    // A FIFO, device or socket is never up to date: converting it fails, with
    // the reason, whatever the times say.
    if (sourceInfo.kind == PathKind::SpecialFile)
        return ConvertFile(destination, source, limit);
    const uint64_t destinationTime = DestinationTime(destinationInfo);
    // The built-in transparent picture has no file and so no time: it is made
    // when its destination is missing.
    if (IsTransparentName(source)) {
        if (destinationTime != 0 && !options.force) {
            Yield(upToDate);
            return 0;
        }
        return ConvertFile(destination, source, limit);
    }
    // A source that is not there has failed, it is not up to date.
    if (sourceInfo.kind == PathKind::Missing) {
        const std::string reason = "cannot open: " + sourceInfo.reason;
        Print(Formatted("Error %s->%s\n", source, destination));
        Print("texforge: " + source + ": " + reason + "\n", true);
        return Fail(source, destination, reason);
    }
    if (sourceInfo.time <= destinationTime && !options.force) {
        Yield(upToDate);
        return 0;
    }
    if (destinationTime != 0)
        Print(Formatted("Overwrite %s->%s\n", source, destination));
    return ConvertFile(destination, source, limit);
}

// --- The terrain combine ---------------------------------------------------------------

int32_t Planner::CombineIfOutdated(const std::string& destination, const std::vector<std::string>& sources,
                                   const std::string& maskName, const std::string& waterName)
{
    const PathInfo destinationInfo = files.Query(destination);
    Failure refusal;
    if (!MayReplaceWithFile(destinationInfo, refusal)) {
        const std::string reason = ReasonOf(refusal);
        Print("texforge: " + destination + ": " + reason + "\n", true);
        return Fail(destination, destination, reason);
    }
    std::vector<std::string> inputs = sources;
    for (const std::string* name : {&maskName, &waterName}) {
        if (!name->empty())
            inputs.push_back(*name);
    }
    const uint64_t destinationTime = DestinationTime(destinationInfo);
    bool upToDate = !options.force;
    std::vector<PathInfo> infos;
    for (const std::string& input : inputs) {
        infos.push_back(files.Query(input));
        if (infos.back().time > destinationTime)
            upToDate = false;
    }
    if (!upToDate) {
        Step combine = MakeStep(StepKind::Combine, sources.front(), destination);
        combine.inputs = sources;
        Yield(std::move(combine));
        return 0;
    }
    // A named input that is no file (and not the built-in transparent
    // picture) has no time, so it never makes the destination look outdated;
    // when nothing else does either, the missing input is the failure it is.
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (IsTransparentName(inputs[i]) || infos[i].kind != PathKind::Missing)
            continue;
        const std::string reason = "cannot open: " + infos[i].reason;
        Print("texforge: " + inputs[i] + ": " + reason + "\n", true);
        return Fail(inputs[i], destination, reason);
    }
    Yield(MakeStep(StepKind::UpToDate, sources.front(), destination));
    return 0;
}

int32_t Planner::ConvertFile(const std::string& destination, const std::string& source, int32_t limit)
{
    Step step = MakeStep(StepKind::Convert, source, destination);
    step.limit = limit;
    if (options.estimateMemory)
        step.memory = files.ConversionMemory(source);
    step.makeFolder = !options.outFolder.empty();
    Yield(std::move(step));
    return 0;
}
