#include "driver/Sequences.h"

#include "driver/Conversion.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Decimal value of text as the C library reads it: leading white space and a
// sign allowed, reading stops at the first non-digit, 0 without digits.
int32_t DecimalValue(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string FrameName(const std::string& prefix, int32_t frame, const std::string& suffix)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", frame);
    return prefix + number + suffix;
}

} // namespace

int32_t SequenceNumber(const std::string& path)
{
    std::string prefix, suffix;
    return SplitSequenceName(path, prefix, suffix);
}

int32_t SplitSequenceName(const std::string& path, std::string& prefix, std::string& suffix)
{
    const size_t firstDot = path.find('.', FileNamePart(path));
    if (firstDot == std::string::npos)
        return -1;
    const size_t secondDot = path.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        return -1;
    prefix = path.substr(0, firstDot + 1);
    suffix = path.substr(secondDot);
    return DecimalValue(path.substr(firstDot + 1, secondDot - firstDot - 1));
}

int32_t ConvertSequence(const std::string& destination, const std::string& source, int32_t limit)
{
    std::string sourcePrefix, sourceSuffix, destinationPrefix, destinationSuffix;
    const int32_t first = SplitSequenceName(source, sourcePrefix, sourceSuffix);
    if (first < 0)
        return UpdateFile(destination, source, limit);
    if (SplitSequenceName(destination, destinationPrefix, destinationSuffix) < 0) {
        std::printf("Animated texture syntax error.\n");
        std::exit(1);
    }
    // The destination's own number is ignored: every frame keeps its number.
    for (int32_t frame = first;; ++frame) {
        const std::string sourceFrame = FrameName(sourcePrefix, frame, sourceSuffix);
        if (FileTime(sourceFrame) == 0)
            break;
        // A failed frame ends the walk, and the run fails with it.
        if (UpdateFile(FrameName(destinationPrefix, frame, destinationSuffix), sourceFrame, limit) < 0)
            return -1;
        if (frame == INT32_MAX)
            break;
    }
    return 0;
}
