#pragma once

#include "driver/Plan.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class FileView;
class FolderView;
class SizeTable;

// What the command line tells the planner.
struct PlanOptions {
    int32_t sizeLimit = -1;     // -size=: the command limit
    std::string outFolder;      // -out=: empty, destinations beside their sources
    std::string format;         // -format=: ".pac" or ".paa"; empty, each source's default
    bool force = false;         // -force: convert up-to-date destinations too
    bool limitLineEnds = false; // the Limit text ends its line (a terminal)
    bool estimateMemory = false; // Convert steps carry their memory estimate (the runner weighs it)
};

// The one place that decides what a run does: it scans folders and patterns,
// names destinations (placing them under -out=), settles which of several
// sources takes a destination, walks animation frames, and tests times and
// limits. It asks the file system only through files, looks limits up in
// sizes, and yields each decision to sink as a Step, in the order of the run's
// output.
class Planner {
public:
    Planner(const FileView& files, SizeTable& sizes, StepSink& sink, const PlanOptions& options);

    // One path given alone: a file converts to the destination named after
    // it, a folder or pattern is scanned. 0, or -1 when the plan holds a
    // failure.
    int32_t ConvertPath(const std::string& source);
    // A source with its destination named outright (an animation expands).
    int32_t ConvertNamed(const std::string& destination, const std::string& source);
    // The terrain combine of four sources, when its destination is older than
    // any of them or than the mask or water file named (empty: none).
    int32_t CombineIfOutdated(const std::string& destination, const std::vector<std::string>& sources,
                              const std::string& maskName, const std::string& waterName);

private:
    int32_t ScanPath(const std::string& source, bool named, const FolderView* parent, const std::string& nameInParent);
    int32_t ConvertScanned(const std::string& destination, const std::string& source);
    int32_t ConvertSequence(const std::string& destination, const std::string& source, int32_t limit);
    int32_t UpdateFile(const std::string& destination, const std::string& source, int32_t limit);
    int32_t ConvertFile(const std::string& destination, const std::string& source, int32_t limit);
    int32_t EffectiveLimit(const std::string& destination);
    bool ClaimDestination(const std::string& destination, const std::string& source);
    void WarnAboutGap(int32_t missing, const std::string& sourcePrefix, const std::string& sourceSuffix);

    void Print(const std::string& text, bool toError = false);
    void Skip(const std::string& source, const std::string& convertedInstead, const std::string& destination);
    // A failure of source (and destination, when there is one): -1.
    int32_t Fail(const std::string& source, const std::string& destination, const std::string& reason);
    void Yield(Step step);

    const FileView& files;
    SizeTable& sizes;
    StepSink& sink;
    const PlanOptions options;
    size_t rootLength = 0; // the length of the named folder's path, up to its separator
    // The folders being scanned further up: a link that leads back into one
    // of them is not entered again, so a link loop ends.
    std::vector<FileIdentity> activeFolders;
    bool outIdentified = false; // the -out= folder, which a scan never enters
    FileIdentity outIdentity;
    // Every destination of this run, by FileNameKey, with the source that took it.
    std::unordered_map<std::string, std::string> claimedDestinations;
    bool scanned = false; // the named path was a folder or a pattern
    int64_t pictures = 0; // the pictures a scan found, passed over ones included
    bool scanFailed = false;
};
