#include "driver/Options.h"

#include "base/Paths.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr size_t kSlots = 5;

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

void Say(Options& options, bool toError, const std::string& text)
{
    options.messages.push_back({toError, text});
}

void Mistake(Options& options, const std::string& reason)
{
    if (!reason.empty())
        Say(options, true, "texforge: " + reason + "\n");
    options.outcome = Options::Outcome::Mistake;
}

// Warns when an option's value is not a number as a whole. The value still
// counts as the C library reads it, as it always has.
void WarnUnlessNumber(Options& options, const char* argument, const char* value, const char* end)
{
    if (end == value || *end != '\0')
        Say(options, true,
            std::string("texforge: warning: ") + argument + ": the value is not a number; it counts as " +
                (end == value ? "0" : "its leading number") + "\n");
}

// Applies the option argument; false when it names none. --help, -h and /?
// (the text after the first character is "-help", "h" or "?") ask for the
// usage, --version for the version.
bool ApplyOption(const char* argument, Options& options)
{
    const char* const option = argument + 1;
    Settings& settings = options.settings;
    const char* value = nullptr;
    char* end = nullptr;
    if (IsOption(option, "-help") || IsOption(option, "h") || IsOption(option, "?")) {
        options.outcome = Options::Outcome::Help;
    } else if (IsOption(option, "-version")) {
        options.outcome = Options::Outcome::Version;
    } else if (IsOption(option, "best")) {
        settings.best = true;
    } else if (IsOption(option, "combine")) {
        options.combine = true;
    } else if (IsOption(option, "force")) {
        settings.force = true;
    } else if (IsOption(option, "plan")) {
        options.plan = true;
    } else if ((value = AfterPrefix(option, "out=")) != nullptr) {
        // An empty value is most often a variable that was never set; writing
        // in place instead would surprise.
        if (*value == '\0')
            Mistake(options, std::string(argument) + ": the option needs a folder");
        options.outFolder = value;
    } else if ((value = AfterPrefix(option, "texinfo=")) != nullptr) {
        // As with -out=: an empty value is a variable that was never set, and
        // falling back to the machine's table would hide that.
        if (*value == '\0')
            Mistake(options, std::string(argument) + ": the option needs a size table file");
        options.texInfo = value;
    } else if ((value = AfterPrefix(option, "format=")) != nullptr) {
        if (!IsOption(value, "pac") && !IsOption(value, "paa"))
            Mistake(options, std::string(argument) + ": the format is pac or paa");
        options.format = IsOption(value, "pac") ? ".pac" : ".paa";
    } else if ((value = AfterPrefix(option, "xborder=")) != nullptr) {
        settings.xBorder = std::strtof(value, &end);
        WarnUnlessNumber(options, argument, value, end);
    } else if ((value = AfterPrefix(option, "yborder=")) != nullptr) {
        settings.yBorder = std::strtof(value, &end);
        WarnUnlessNumber(options, argument, value, end);
    } else if ((value = AfterPrefix(option, "size=")) != nullptr) {
        settings.sizeLimit = static_cast<int32_t>(std::strtol(value, &end, 10));
        WarnUnlessNumber(options, argument, value, end);
        if (end != value && settings.sizeLimit <= 1)
            Say(options, true,
                std::string("texforge: warning: ") + argument + ": a size of 1 or less means no size limit\n");
    } else if ((value = AfterPrefix(option, "mask=")) != nullptr) {
        Say(options, false, std::string("Bank ") + value + "\n");
        settings.maskName = value;
    } else if ((value = AfterPrefix(option, "water=")) != nullptr) {
        Say(options, false, std::string("Water ") + value + "\n");
        settings.waterName = value;
    } else {
        return false;
    }
    return true;
}

// The combinations that cannot be used, once every argument is known.
void CheckCombinations(Options& options)
{
    const size_t count = options.positional.size();
    const bool valid = count >= 1 && (options.combine ? count == 5 : count <= 2);
    if (!valid)
        return Mistake(options, std::string());
    // A destination named outright leaves -out= nothing to place, and
    // -format= nothing to name.
    const bool destinationGiven = options.combine || count == 2;
    if (!options.outFolder.empty() && destinationGiven)
        return Mistake(options, "-out= names where destinations go; it cannot be used with a destination given");
    if (options.plan && options.combine)
        return Mistake(options,
                       "-plan prints the conversions of a file, folder or pattern; it cannot be used with -combine");
    if (!options.texInfo.empty() && options.combine)
        return Mistake(options, "-texinfo= names the size table of conversions; the combine takes no limit from it");
    if (!options.format.empty() && destinationGiven)
        return Mistake(options, "-format= names the format of the destinations texforge names; it cannot be used "
                                "with a destination given");
}

} // namespace

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc && options.outcome == Options::Outcome::Run; ++i) {
        const char* argument = argv[i];
        // Where '/' starts absolute paths, a '/' argument that names no option
        // is a path, not an unknown option.
        const bool slashIsPath = argument[0] == '/' && kPathSeparator == '/';
        if (argument[0] == '-' || (argument[0] == '/' && !slashIsPath)) {
            if (!ApplyOption(argument, options))
                Mistake(options, std::string("unknown option ") + argument);
        } else if (slashIsPath && ApplyOption(argument, options)) {
            continue;
        } else if (options.positional.size() == kSlots) {
            Mistake(options, std::string());
        } else {
            options.positional.push_back(argument);
        }
    }
    if (options.outcome == Options::Outcome::Run)
        CheckCombinations(options);
    return options;
}
