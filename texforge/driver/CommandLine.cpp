#include "driver/CommandLine.h"

#include "driver/Combine.h"
#include "driver/FolderScan.h"
#include "driver/LimitedConversion.h"
#include "driver/RunState.h"
#include "driver/Settings.h"
#include "driver/SizeLimits.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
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
    std::printf("Arguments used:\n");
    for (int i = 1; i < argc; ++i)
        std::printf("'%s'\n", argv[i]);
    std::printf("Usage:\ttexforge [saveoptions] <source> [<destination>]\n");
    std::printf("or\t texforge -combine [saveoptions] [options] <source1> <source2> <source3> <source4> "
                "<destination>\n");
    std::printf("\n");
    std::printf("SaveOptions:\t-size=<n>\n");
    std::printf("\n");
    std::printf("Options:\t-xborder=<bordersize> (0<bordersize<0.5, default 0.125)\n");
    std::printf("\t-yborder=<bordersize>\n");
    std::printf("\t-mask=<maskname>\n");
    std::printf("\t-water=<watername>\n");
    if (asked)
        std::exit(0);
    ExitFailed();
}

[[noreturn]] void ExitWithVersion()
{
    std::printf("texforge %s\n", TEXFORGE_VERSION);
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
        std::printf("Bank %s\n", value);
        settings.maskName = value;
    } else if ((value = AfterPrefix(option, "water=")) != nullptr) {
        std::printf("Water %s\n", value);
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
    const char* const* slot = arguments.slots;
    const Settings& settings = arguments.settings;
    int32_t result;
    if (arguments.combine) {
        result = CombineIfOutdated(slot[4], slot[0], slot[1], slot[2], slot[3], settings);
    } else {
        LoadTexInfo();
        if (arguments.count == 2)
            result = ConvertNamed(slot[1], slot[0], settings.sizeLimit);
        else
            result = ConvertPath(slot[0], settings.sizeLimit);
    }
    if (result != 0)
        runFailed = true;
    std::fflush(stdout);
    return runFailed ? 1 : 0;
}
