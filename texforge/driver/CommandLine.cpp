#include "driver/CommandLine.h"

#include "driver/ConversionPool.h"
#include "driver/ConversionRunner.h"
#include "driver/DestinationCheck.h"
#include "driver/FailureReport.h"
#include "driver/FileTimes.h"
#include "driver/FileView.h"
#include "driver/Options.h"
#include "driver/Planner.h"
#include "driver/Progress.h"
#include "driver/Run.h"
#include "driver/RunState.h"
#include "driver/SizeTable.h"
#include "base/Failure.h"
#include "base/SpareProcessors.h"
#include "platform/Output.h"
#include "base/Paths.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// The usage ends the run as a failed one, unless it was asked for.
[[noreturn]] void ExitWithUsage(int argc, char** argv, bool asked = false)
{
    PrintOutput("Arguments used:\n");
    for (int i = 1; i < argc; ++i)
        PrintOutput("'%s'\n", argv[i]);
    PrintOutput("Usage:\ttexforge [saveoptions] <source> [<destination>]\n");
    PrintOutput("or\t texforge -combine [saveoptions] [options] <source1> <source2> <source3> <source4> "
                "<destination>\n");
    PrintOutput("\n");
    PrintOutput("SaveOptions:\t-size=<n>\n");
    PrintOutput("\t-best (best palette for PAC files)\n");
    PrintOutput("\t-out=<folder> (write the textures into folder)\n");
    PrintOutput("\t-force (convert even when up to date)\n");
    PrintOutput("\n");
    PrintOutput("Options:\t-xborder=<bordersize> (0<bordersize<0.5, default 0.125)\n");
    PrintOutput("\t-yborder=<bordersize>\n");
    PrintOutput("\t-mask=<maskname>\n");
    PrintOutput("\t-water=<watername>\n");
    if (asked) {
        // Only for a person who asked: the usage after a mistake stays as
        // scripts know it.
        PrintOutput("\nSources:\t.tga .gif .png .jpg .jpeg .pac .paa\n");
        PrintOutput("Destinations:\t.paa .pac .tga .png\n");
        PrintOutput("\n");
        PrintOutput("More options:\t-format=pac|paa (the format of every destination texforge names)\n");
        PrintOutput("\t-plan (print what a run would do, one JSON object a line, and convert nothing)\n");
        PrintOutput("\t-texinfo=<file> (the size table TexInfo.bin to use, instead of the one the\n"
                    "\tmachine setting names)\n");
        PrintOutput("\n");
        PrintOutput("Folders:\ta <source> that is a folder converts every .tga, .gif, .png, .jpg and\n"
                    "\t.jpeg of its tree (a .pac too with -format=paa); textures that are up to date are\n"
                    "\tskipped\n");
        PrintOutput("Patterns:\t\"textures%c*.tga\" converts the files and folders that match\n"
                    "\t(* and ? as on Windows; quote the pattern in a POSIX shell)\n",
                    kPathSeparator);
        PrintOutput("\n");
        PrintOutput("Environment:\tTEXFORGE_THREADS=<n> (conversions at once, 1 to 256; default: one per\n"
                    "\tprocessor the run may use)\n");
        PrintOutput("\tTEXFORGE_MEMORY=<size> (memory budget such as 512M or 4G; default: half the\n"
                    "\tphysical memory)\n");
        PrintOutput("\tTEXFORGE_TEXINFO=<file> (the size table to use when -texinfo= is not given)\n");
        PrintOutput("\tTEXFORGE_REGISTRY=<file> (not on Windows: the registry export naming the\n"
                    "\tTexInfo.bin folder; default /etc/texforge/registry.reg)\n");
        PrintOutput("\n");
        PrintOutput("Exit status:\t0 every conversion succeeded or was up to date\n"
                    "\t1 a conversion failed, or the arguments were wrong\n");
        std::exit(0);
    }
    ExitFailed();
}

[[noreturn]] void ExitWithVersion()
{
    PrintOutput("texforge %s\n", TEXFORGE_VERSION);
    std::exit(0);
}

// The size table named by -texinfo=, else by TEXFORGE_TEXINFO, else the one
// the machine setting leads to. A table named outright that cannot be used
// fails the run with its reason before anything is planned: converting
// without the limits it was asked for would give wrong textures quietly.
bool LoadSizeTable(const Options& options, SizeTable& sizes)
{
    const char* environment = std::getenv("TEXFORGE_TEXINFO");
    const std::string named = !options.texInfo.empty() ? options.texInfo : environment ? environment : "";
    if (named.empty()) {
        sizes.LoadTexInfo();
        return true;
    }
    const FailureCapture load;
    if (sizes.LoadNamedTexInfo(named))
        return true;
    ReportFailure(load.At(named));
    return false;
}

// Plans the conversions of the path (and destination) given, yielding the
// steps to sink: 0, or -1 when the plan holds a failure. estimateMemory: the
// Convert steps carry their memory estimates.
int32_t PlanConversions(const Options& options, StepSink& sink, bool estimateMemory)
{
    // Loaded once, before anything is planned; lookups of new names add to it.
    SizeTable sizes;
    if (!LoadSizeTable(options, sizes))
        return -1;
    PlanOptions planOptions;
    planOptions.sizeLimit = options.settings.sizeLimit;
    planOptions.outFolder = options.outFolder;
    planOptions.format = options.format;
    planOptions.force = options.settings.force;
    planOptions.limitLineEnds = !options.plan && StandardOutputIsTerminal();
    planOptions.estimateMemory = estimateMemory;
    const RealFileView files;
    Planner planner(files, sizes, sink, planOptions);
    const std::vector<std::string>& names = options.positional;
    return names.size() == 2 ? planner.ConvertNamed(names[1], names[0]) : planner.ConvertPath(names[0]);
}

// Plans the conversions, hands them to runner and waits for them: 0, or -1
// when any failed.
int32_t RunConversions(const Options& options, ConversionRunner& runner)
{
    Run run(runner, options.settings);
    const int32_t result = PlanConversions(options, run, runner.WeighsMemory());
    const bool finished = runner.Finish();
    return finished && !run.Failed() ? result : -1;
}

// The terrain combine: planned over the file system, then carried out.
int32_t Combine(const Options& options)
{
    const std::vector<std::string>& names = options.positional;
    PlanOptions planOptions;
    planOptions.force = options.settings.force;
    const RealFileView files;
    SizeTable sizes; // the combine takes no limit from the table
    ImmediateRunner runner(options.settings.conversion);
    Run run(runner, options.settings);
    Planner planner(files, sizes, run, planOptions);
    const int32_t result = planner.CombineIfOutdated(names[4], {names.begin(), names.begin() + 4},
                                                     options.settings.maskName, options.settings.waterName);
    return run.Failed() ? -1 : result;
}

// -plan: what a run would do, printed, with nothing converted or made.
int32_t PrintPlan(const Options& options)
{
    PlanPrinter printer;
    const int32_t result = PlanConversions(options, printer, false);
    return printer.Failed() ? -1 : result;
}

// The -out= folder is made before the scan, so that a scan of a tree that
// holds it knows not to enter it.
bool MakeOutFolder(const std::string& outFolder)
{
    const FailureCapture make;
    if (outFolder.empty() || CreateFolders(outFolder))
        return true;
    ReportFailure(make.At(outFolder));
    return false;
}

// Plans the conversions on this thread and runs them on a pool of threads
// workers; with one thread, runs each in its turn.
int32_t RunConversionsOn(int threads, const Options& options)
{
    if (threads <= 1) {
        ImmediateRunner runner(options.settings.conversion);
        return RunConversions(options, runner);
    }
    try {
        ConversionPool pool(threads, options.settings.conversion);
        return RunConversions(options, pool);
    } catch (const std::bad_alloc&) {
        // Out of memory while planning: what was queued has been waited for,
        // and the run fails.
        return -1;
    }
}

// A run that ends in the middle of a line on a terminal ends it; a failed
// run's pause prompt then starts on a line of its own, too.
void EndTerminalLine()
{
    EndProgress();
    EndOutputLine();
}

void PauseAtExit()
{
    if (runFailed) {
        std::fflush(stdout);
        ShowPausePrompt();
    }
}

} // namespace

int TexforgeMain(int argc, char** argv)
{
    // Exit handlers run last first: the line is ended before the prompt.
    if (IsOwnConsole())
        std::atexit(PauseAtExit);
    std::atexit(EndTerminalLine);
    RemoveTemporaryFilesOnSignals();

    Options options = ParseOptions(argc, argv);
    for (const Options::Message& message : options.messages) {
        if (message.toError)
            PrintError("%s", message.text.c_str());
        else
            PrintOutput("%s", message.text.c_str());
    }
    switch (options.outcome) {
    case Options::Outcome::Help:
        ExitWithUsage(argc, argv, true);
    case Options::Outcome::Version:
        ExitWithVersion();
    case Options::Outcome::Mistake:
        ExitWithUsage(argc, argv);
    case Options::Outcome::Run:
        break;
    }
    const std::vector<std::string>& names = options.positional;
    const bool destinationGiven = options.combine || names.size() == 2;
    const std::vector<std::string> sources(names.begin(), names.begin() + (options.combine ? 4 : 1));
    const std::string refusal =
        destinationGiven ? DestinationRefusal(names.back(), sources, FileTime(names.back()) != 0) : std::string();
    if (!refusal.empty()) {
        PrintError("texforge: %s: %s\n", names.back().c_str(), refusal.c_str());
        runFailed = true;
        return 1;
    }
    const int threads = ConversionThreadCount();
    // One thread is one thread: no level is packed beside the conversion either.
    options.settings.conversion.backgroundLevelPacking = threads > 1;
    SpareProcessors spareProcessors(threads);
    if (threads > 1)
        options.settings.conversion.spareProcessors = &spareProcessors;
    options.settings.conversion.bestPalettes = options.settings.best;
    options.settings.conversion.opacityWeightedMips = options.settings.best;
    int32_t result;
    if (options.combine) {
        result = Combine(options);
    } else if (options.plan) {
        result = PrintPlan(options);
    } else {
        result = MakeOutFolder(options.outFolder) ? RunConversionsOn(threads, options) : -1;
    }
    if (result != 0)
        runFailed = true;
    std::fflush(stdout);
    return runFailed ? 1 : 0;
}
