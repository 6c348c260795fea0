#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One decision of a run, as the Planner makes it. A run is the sequence of
// its steps: Run carries them out, -plan prints them, tests read them.
enum class StepKind {
    FolderScanned, // a folder or pattern is being scanned: path
    Print,         // text, for standard output or (toError) standard error
    Convert,       // source to destination with its limit; makeFolder: its folder may have to be made
    UpToDate,      // source's destination is up to date: nothing to do
    Skip,          // source is passed over: reason, which is also its warning on standard error
    Fail,          // source (or the path alone) fails without converting: reason
    FramesBegin,   // the conversions up to FramesEnd are the frames of one animation
    FramesEnd,
    Combine, // the terrain transition destination from its four inputs
    Stop,    // the run ends here as a failed one
};

struct Step {
    StepKind kind = StepKind::Print;
    std::string source;      // the path for FolderScanned and Fail
    std::string destination; // empty for a Fail of a path alone
    int32_t limit = 0;
    uint64_t memory = 0; // Convert: the bytes the conversion is expected to take at its peak
    bool makeFolder = false;
    bool toError = false;
    std::string text;                // Print: what is printed; Skip, Fail: the reason
    std::vector<std::string> inputs; // Combine: the four sources
};

// Where the Planner yields its steps, one at a time, as it decides them: a
// folder's conversions start while the rest of the tree is still scanned.
class StepSink {
public:
    virtual void Take(const Step& step) = 0;

protected:
    ~StepSink() = default;
};
