#include "driver/LimitedConversion.h"

#include "driver/Conversion.h"
#include "driver/Sequences.h"
#include "driver/SizeLimits.h"
#include "platform/Output.h"
#include "platform/Platform.h"

namespace {

// Prints the Limit line of the destination and gives the limit its
// conversion uses.
int32_t EffectiveLimit(const std::string& destination, int32_t commandLimit)
{
    const int32_t entryLimit = SizeLimitFor(destination);
    // No line break: the source name that follows completes the line, and the
    // scripts that read our output expect the two on one line. A person at a
    // terminal gets the line break.
    static const bool terminal = StandardOutputIsTerminal();
    PrintOutput("Limit size of %s to %d%s", destination.c_str(), entryLimit, terminal ? "\n" : "");
    if (entryLimit == 0)
        return 0;
    return entryLimit < commandLimit ? entryLimit : commandLimit;
}

} // namespace

int32_t ConvertNamed(const std::string& destination, const std::string& source, int32_t commandLimit,
                     ConversionRunner& runner)
{
    return ConvertSequence(destination, source, EffectiveLimit(destination, commandLimit), runner);
}

int32_t ConvertScanned(const std::string& destination, const std::string& source, int32_t commandLimit,
                       ConversionRunner& runner)
{
    const int32_t limit = EffectiveLimit(destination, commandLimit);
    // An entry that has gone since the folder was listed would pass the time
    // test as up to date; converting it fails instead, with the reason.
    if (QueryPath(source).kind == PathKind::Missing)
        return ConvertFile(destination, source, limit, runner);
    return UpdateFile(destination, source, limit, runner);
}
