#include "driver/CommandLine.h"

#include "driver/Combine.h"
#include "driver/ConversionPool.h"
#include "driver/ConversionRunner.h"
#include "driver/DestinationCheck.h"
#include "driver/FailureReport.h"
#include "driver/FileTimes.h"
#include "driver/FileView.h"
#include "driver/Planner.h"
#include "driver/Progress.h"
#include "driver/Run.h"
#include "driver/RunState.h"
#include "driver/Settings.h"
#include "driver/SizeLimits.h"
#include "formats/engine/LevelPipeline.h"
#include "formats/engine/MipHalving.h"
#include "formats/engine/Pac.h"
#include "platform/FailureReason.h"
#include "platform/Output.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kSlots = 5;

struct Arguments {
    bool combine = false;
    bool plan = false;     // -plan: print the plan instead of converting
    std::string outFolder; // -out=: where the destinations go instead of beside their sources
    std::string format;    // -format=: ".pac" or ".paa" for the destinations texforge names; empty: by source
    const char* slots[kSlots] = {};
    int count = 0;
    Settings settings;
};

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
        PrintOutput("Folders:\ta <source> that is a folder converts every .tga, .gif, .png, .jpg, .jpeg\n"
                    "\tand .pac of its tree; textures that are up to date are skipped\n");
        PrintOutput("Patterns:\t\"textures%c*.tga\" converts the files and folders that match\n"
                    "\t(* and ? as on Windows; quote the pattern in a POSIX shell)\n",
                    kPathSeparator);
        PrintOutput("\n");
        PrintOutput("Environment:\tTEXFORGE_THREADS=<n> (conversions at once, 1 to 256; default: one per\n"
                    "\thardware thread)\n");
        PrintOutput("\tTEXFORGE_MEMORY=<size> (memory budget such as 512M or 4G; default: half the\n"
                    "\tphysical memory)\n");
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

// When text begins with prefix (letter case ignored), the rest of it; else null.
const char* AfterPrefix(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return nullptr;
    }
    return text;
}

bool IsOption(const char* option, const char* name)
{
    const char* rest = AfterPrefix(option, name);
    return rest != nullptr && *rest == '\0';
}

// Warns when an option's value is not a number as a whole. The value still
// counts as the C library reads it, as it always has.
void WarnUnlessNumber(const char* argument, const char* value, const char* end)
{
    if (end == value || *end != '\0')
        PrintError("texforge: warning: %s: the value is not a number; it counts as %s\n", argument,
                   end == value ? "0" : "its leading number");
}

// Option values convert like the C library's number parsing: leading white
// space skipped, stop at the first character that cannot belong, 0 when
// nothing converts. --help, -h and /? (the text after the first character is
// "-help", "h" or "?") end the run with the usage, --version with the version.
bool ApplyOption(const char* argument, Arguments& arguments, int argc, char** argv)
{
    const char* const option = argument + 1;
    Settings& settings = arguments.settings;
    const char* value = nullptr;
    char* end = nullptr;
    if (IsOption(option, "-help") || IsOption(option, "h") || IsOption(option, "?")) {
        ExitWithUsage(argc, argv, true);
    } else if (IsOption(option, "-version")) {
        ExitWithVersion();
    } else if (IsOption(option, "best")) {
        settings.best = true;
    } else if (IsOption(option, "combine")) {
        arguments.combine = true;
    } else if (IsOption(option, "force")) {
        settings.force = true;
    } else if (IsOption(option, "plan")) {
        arguments.plan = true;
    } else if ((value = AfterPrefix(option, "out=")) != nullptr) {
        // An empty value is most often a variable that was never set; writing
        // in place instead would surprise.
        if (*value == '\0') {
            PrintError("texforge: %s: the option needs a folder\n", argument);
            ExitWithUsage(argc, argv);
        }
        arguments.outFolder = value;
    } else if ((value = AfterPrefix(option, "format=")) != nullptr) {
        if (!IsOption(value, "pac") && !IsOption(value, "paa")) {
            PrintError("texforge: %s: the format is pac or paa\n", argument);
            ExitWithUsage(argc, argv);
        }
        arguments.format = IsOption(value, "pac") ? ".pac" : ".paa";
    } else if ((value = AfterPrefix(option, "xborder=")) != nullptr) {
        settings.xBorder = std::strtof(value, &end);
        WarnUnlessNumber(argument, value, end);
    } else if ((value = AfterPrefix(option, "yborder=")) != nullptr) {
        settings.yBorder = std::strtof(value, &end);
        WarnUnlessNumber(argument, value, end);
    } else if ((value = AfterPrefix(option, "size=")) != nullptr) {
        settings.sizeLimit = static_cast<int32_t>(std::strtol(value, &end, 10));
        WarnUnlessNumber(argument, value, end);
        if (end != value && settings.sizeLimit <= 1)
            PrintError("texforge: warning: %s: a size of 1 or less means no size limit\n", argument);
    } else if ((value = AfterPrefix(option, "mask=")) != nullptr) {
        PrintOutput("Bank %s\n", value);
        settings.maskName = value;
    } else if ((value = AfterPrefix(option, "water=")) != nullptr) {
        PrintOutput("Water %s\n", value);
        settings.waterName = value;
    } else {
        return false;
    }
    return true;
}

Arguments ClassifyArguments(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Where '/' starts absolute paths, a '/' argument that names no option
        // is a path, not an unknown option.
        const bool slashIsPath = argument[0] == '/' && kPathSeparator == '/';
        if (argument[0] == '-' || (argument[0] == '/' && !slashIsPath)) {
            if (!ApplyOption(argument, arguments, argc, argv)) {
                PrintError("texforge: unknown option %s\n", argument);
                ExitWithUsage(argc, argv);
            }
        } else if (slashIsPath && ApplyOption(argument, arguments, argc, argv)) {
            continue;
        } else {
            if (arguments.count == kSlots)
                ExitWithUsage(argc, argv);
            arguments.slots[arguments.count++] = argument;
        }
    }
    const bool valid = arguments.count >= 1 && (arguments.combine ? arguments.count == 5 : arguments.count <= 2);
    if (!valid)
        ExitWithUsage(argc, argv);
    // A destination named outright leaves -out= nothing to place, and
    // -format= nothing to name.
    if (!arguments.outFolder.empty() && (arguments.combine || arguments.count == 2)) {
        PrintError("texforge: -out= names where destinations go; it cannot be used with a destination given\n");
        ExitWithUsage(argc, argv);
    }
    if (arguments.plan && arguments.combine) {
        PrintError("texforge: -plan prints the conversions of a file, folder or pattern; it cannot be used with "
                   "-combine\n");
        ExitWithUsage(argc, argv);
    }
    if (!arguments.format.empty() && (arguments.combine || arguments.count == 2)) {
        PrintError("texforge: -format= names the format of the destinations texforge names; it cannot be used "
                   "with a destination given\n");
        ExitWithUsage(argc, argv);
    }
    return arguments;
}

// Plans the conversions of the path (and destination) given, yielding the
// steps to sink: 0, or -1 when the plan holds a failure.
int32_t PlanConversions(const Arguments& arguments, StepSink& sink)
{
    PlanOptions options;
    options.sizeLimit = arguments.settings.sizeLimit;
    options.outFolder = arguments.outFolder;
    options.format = arguments.format;
    options.force = arguments.settings.force;
    options.limitLineEnds = !arguments.plan && StandardOutputIsTerminal();
    const RealFileView files;
    Planner planner(files, sink, options);
    const char* const* slot = arguments.slots;
    return arguments.count == 2 ? planner.ConvertNamed(slot[1], slot[0]) : planner.ConvertPath(slot[0]);
}

// Plans the conversions, hands them to runner and waits for them: 0, or -1
// when any failed.
int32_t RunConversions(const Arguments& arguments, ConversionRunner& runner)
{
    Run run(runner);
    const int32_t result = PlanConversions(arguments, run);
    const bool finished = runner.Finish();
    return finished && !run.Failed() ? result : -1;
}

// -plan: what a run would do, printed, with nothing converted or made.
int32_t PrintPlan(const Arguments& arguments)
{
    PlanPrinter printer;
    const int32_t result = PlanConversions(arguments, printer);
    return printer.Failed() ? -1 : result;
}

// The -out= folder is made before the scan, so that a scan of a tree that
// holds it knows not to enter it.
bool MakeOutFolder(const std::string& outFolder)
{
    ClearFailureReason();
    if (outFolder.empty() || CreateFolders(outFolder))
        return true;
    ReportFailure(outFolder);
    return false;
}

// Plans the conversions on this thread and runs them on a pool of threads
// workers; with one thread, runs each in its turn.
int32_t RunConversionsOn(int threads, const Arguments& arguments)
{
    if (threads <= 1) {
        ImmediateRunner runner;
        return RunConversions(arguments, runner);
    }
    try {
        ConversionPool pool(threads);
        return RunConversions(arguments, pool);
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

    const Arguments arguments = ClassifyArguments(argc, argv);
    const char* const destination = arguments.combine ? arguments.slots[4] : arguments.slots[1];
    const std::vector<std::string> sources(arguments.slots, arguments.slots + (arguments.combine ? 4 : 1));
    const std::string refusal =
        destination ? DestinationRefusal(destination, sources, FileTime(destination) != 0) : std::string();
    if (!refusal.empty()) {
        PrintError("texforge: %s: %s\n", destination, refusal.c_str());
        runFailed = true;
        return 1;
    }
    const int threads = ConversionThreadCount();
    // One thread is one thread: no level is packed beside the conversion either.
    SetBackgroundLevelPacking(threads > 1);
    SetBestPalettes(arguments.settings.best);
    SetOpacityWeightedMips(arguments.settings.best);
    int32_t result;
    if (arguments.combine) {
        const char* const* slot = arguments.slots;
        result = CombineIfOutdated(slot[4], slot[0], slot[1], slot[2], slot[3], arguments.settings);
    } else if (arguments.plan) {
        LoadTexInfo();
        result = PrintPlan(arguments);
    } else {
        LoadTexInfo();
        result = MakeOutFolder(arguments.outFolder) ? RunConversionsOn(threads, arguments) : -1;
    }
    if (result != 0)
        runFailed = true;
    std::fflush(stdout);
    return runFailed ? 1 : 0;
}
