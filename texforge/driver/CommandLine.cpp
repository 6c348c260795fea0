#include "driver/CommandLine.h"

#include "driver/Combine.h"
#include "driver/ConversionPool.h"
#include "driver/FolderScan.h"
#include "driver/LimitedConversion.h"
#include "driver/RunState.h"
#include "driver/Settings.h"
#include "driver/SizeLimits.h"
#include "formats/engine/LevelPipeline.h"
#include "platform/Output.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

constexpr int kSlots = 5;

struct Arguments {
    bool combine = false;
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

// Option values convert like the C library's number parsing: leading white
// space skipped, stop at the first character that cannot belong, 0 when
// nothing converts. --help, -h and /? (the text after the first character is
// "-help", "h" or "?") end the run with the usage, --version with the version.
bool ApplyOption(const char* option, Arguments& arguments, int argc, char** argv)
{
    Settings& settings = arguments.settings;
    const char* value = nullptr;
    if (IsOption(option, "-help") || IsOption(option, "h") || IsOption(option, "?")) {
        ExitWithUsage(argc, argv, true);
    } else if (IsOption(option, "-version")) {
        ExitWithVersion();
    } else if (IsOption(option, "combine")) {
        arguments.combine = true;
    } else if ((value = AfterPrefix(option, "xborder=")) != nullptr) {
        settings.xBorder = std::strtof(value, nullptr);
    } else if ((value = AfterPrefix(option, "yborder=")) != nullptr) {
        settings.yBorder = std::strtof(value, nullptr);
    } else if ((value = AfterPrefix(option, "size=")) != nullptr) {
        settings.sizeLimit = static_cast<int32_t>(std::strtol(value, nullptr, 10));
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
            if (!ApplyOption(argument + 1, arguments, argc, argv))
                ExitWithUsage(argc, argv);
        } else if (slashIsPath && ApplyOption(argument + 1, arguments, argc, argv)) {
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
    return arguments;
}

// The conversions of the path (and destination) given.
int32_t RunConversions(const Arguments& arguments)
{
    const char* const* slot = arguments.slots;
    const int32_t sizeLimit = arguments.settings.sizeLimit;
    return arguments.count == 2 ? ConvertNamed(slot[1], slot[0], sizeLimit) : ConvertPath(slot[0], sizeLimit);
}

// Plans the conversions on this thread and runs them on a pool of threads
// workers; with one thread, runs each in its turn.
int32_t RunConversionsOn(int threads, const Arguments& arguments)
{
    if (threads <= 1)
        return RunConversions(arguments);
    try {
        ConversionPool pool(threads);
        const int32_t result = RunConversions(arguments);
        return pool.Finish() ? -1 : result;
    } catch (const std::bad_alloc&) {
        // Out of memory while planning: what was queued has been waited for,
        // and the run fails.
        return -1;
    }
}

void PauseAtExit()
{
    if (runFailed) {
        std::fflush(stdout);
        ShowPausePrompt();
    }
}

} // namespace

int RunTexforge(int argc, char** argv)
{
    if (IsOwnConsole())
        std::atexit(PauseAtExit);
    RemoveTemporaryFilesOnSignals();

    const Arguments arguments = ClassifyArguments(argc, argv);
    const int threads = ConversionThreadCount();
    // One thread is one thread: no level is packed beside the conversion either.
    SetBackgroundLevelPacking(threads > 1);
    int32_t result;
    if (arguments.combine) {
        const char* const* slot = arguments.slots;
        result = CombineIfOutdated(slot[4], slot[0], slot[1], slot[2], slot[3], arguments.settings);
    } else {
        LoadTexInfo();
        result = RunConversionsOn(threads, arguments);
    }
    if (result != 0)
        runFailed = true;
    std::fflush(stdout);
    return runFailed ? 1 : 0;
}
