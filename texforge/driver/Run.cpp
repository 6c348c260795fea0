/*
 * Two sinks take the same stream of plan steps, one per call of Take. Run acts on a step at once,
 * so the order of the calls is the order of its output and conversions, while PlanPrinter turns
 * steps into JSON lines and converts nothing. Run carries state between calls: inFrames and
 * framesStopped hold only from FramesBegin to FramesEnd, whereas failed, once set in either sink,
 * stays set.
 */
#include "driver/Run.h"

#include "driver/Combine.h"
#include "driver/ConversionRunner.h"
#include "driver/Progress.h"
#include "driver/RunState.h"
#include "platform/Output.h"
#include "base/Paths.h"
#include "platform/Platform.h"

#include <cstdio>
#include <string>

void Run::Take(const Step& step)
{
    // FramesEnd has to pass, since it is the step that clears framesStopped, and Stop has to pass
    // to end the process. If frame 02 of 00 to 04 fails, the steps for 03 and 04 return here,
    // before TallyQueued, and so are not counted as queued.
    const bool dropped = framesStopped && step.kind != StepKind::FramesEnd && step.kind != StepKind::Stop;
    if (dropped)
        return;
    switch (step.kind) {
    case StepKind::FolderScanned:
        PrintOutput("Scanning folder %s\n", step.source.c_str());
        StartProgress();
        break;
    case StepKind::Print:
        if (step.toError)
            PrintError("%s", step.text.c_str());
        else
            PrintOutput("%s", step.text.c_str());
        break;
    case StepKind::Convert:
        // A folder below -out= is made when its first texture is written; one
        // that cannot be made is reported by the write that needs it.
        if (step.makeFolder)
            CreateFolders(step.destination.substr(0, FileNamePart(step.destination)));
        // Counted before the runner is called, so that a result reported from within Run follows
        // its own queueing.
        TallyQueued();
        // Outside an animation a false result stops nothing: the next step is carried out as
        // usual.
        if (!runner.Run(step) && inFrames)
            framesStopped = true;
        break;
    case StepKind::UpToDate:
        TallyUpToDate();
        break;
    case StepKind::Skip:
        PrintError("texforge: warning: %s is not converted: %s\n", step.source.c_str(), step.text.c_str());
        TallySkipped();
        break;
    case StepKind::Fail:
        failed = true;
        TallyFailed();
        break;
    case StepKind::FramesBegin:
        inFrames = true;
        runner.BeginSequence();
        break;
    case StepKind::FramesEnd:
        inFrames = false;
        framesStopped = false;
        runner.EndSequence();
        break;
    // A combine runs here directly, past the runner and the tally, so its failure shows only in
    // failed.
    case StepKind::Combine:
        if (CombineSources(step.destination, step.inputs, settings) < 0)
            failed = true;
        break;
    case StepKind::Stop:
        // Whatever the runner holds so far still goes out, in its order.
        runner.Finish();
        // std::exit does not unwind the stack, so no destructor of a caller's local would finish
        // the runner later. Control does not come back from here.
        ExitFailed();
    }
}

namespace {

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// A line can look like {"source":"a.tga","destination":"a.paa","limit":1024,"action":"convert"}.
// The text goes out through %s, so a percent sign in a file name is not read as a format.
void PrintPlanLine(const Step& step, const char* action)
{
    std::string line = "{\"source\":" + JsonString(step.source);
    if (!step.destination.empty())
        line += ",\"destination\":" + JsonString(step.destination);
    if (step.kind == StepKind::Convert || step.kind == StepKind::UpToDate)
        line += ",\"limit\":" + std::to_string(step.limit);
    line += ",\"action\":" + JsonString(action);
    if (step.kind == StepKind::Skip || step.kind == StepKind::Fail)
        line += ",\"reason\":" + JsonString(step.text);
    PrintOutput("%s}\n", line.c_str());
}

} // namespace

void PlanPrinter::Take(const Step& step)
{
    switch (step.kind) {
    case StepKind::Print:
        // Text meant for standard output is left out here, which keeps that stream to JSON lines
        // only.
        if (step.toError)
            PrintError("%s", step.text.c_str());
        break;
    case StepKind::Convert:
        PrintPlanLine(step, "convert");
        break;
    case StepKind::UpToDate:
        PrintPlanLine(step, "up to date");
        break;
    case StepKind::Skip:
        PrintError("texforge: warning: %s is not converted: %s\n", step.source.c_str(), step.text.c_str());
        PrintPlanLine(step, "skip");
        break;
    case StepKind::Fail:
        failed = true;
        PrintPlanLine(step, "fail");
        break;
    case StepKind::FolderScanned:
    case StepKind::FramesBegin:
    case StepKind::FramesEnd:
    case StepKind::Combine: // -plan plans no combine
    case StepKind::Stop:
        break;
    }
}
