#include "driver/Sequences.h"

#include "driver/Conversion.h"
#include "driver/ConversionRunner.h"
#include "driver/RunState.h"
#include "platform/Output.h"
#include "platform/Paths.h"

#include <algorithm>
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

// The value of text made of decimal digits only, at most INT32_MAX; -1 for an
// empty text or one with any other character.
int32_t DigitsValue(const std::string& text)
{
    if (text.empty())
        return -1;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

// Splits the path at the first two dots of its file-name part: prefix up to
// and including the first, number between them, suffix from the second on.
// False when there are fewer than two.
bool SplitAtDots(const std::string& path, std::string& prefix, std::string& number, std::string& suffix)
{
    const size_t firstDot = path.find('.', FileNamePart(path));
    if (firstDot == std::string::npos)
        return false;
    const size_t secondDot = path.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        return false;
    prefix = path.substr(0, firstDot + 1);
    number = path.substr(firstDot + 1, secondDot - firstDot - 1);
    suffix = path.substr(secondDot);
    return true;
}

std::string FrameName(const std::string& prefix, int32_t frame, const std::string& suffix)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", frame);
    return prefix + number + suffix;
}

// Converts the frames from first on until one is missing, or fails (then -1).
// The destination's own number is ignored: every frame keeps its number.
int32_t WalkFrames(int32_t first, const std::string& sourcePrefix, const std::string& sourceSuffix,
                   const std::string& destinationPrefix, const std::string& destinationSuffix, int32_t limit,
                   ConversionRunner& runner)
{
    for (int32_t frame = first;; ++frame) {
        const std::string sourceFrame = FrameName(sourcePrefix, frame, sourceSuffix);
        if (FileTime(sourceFrame) == 0)
            break;
        // A failed frame ends the walk, and the run fails with it.
        if (UpdateFile(FrameName(destinationPrefix, frame, destinationSuffix), sourceFrame, limit, runner) < 0)
            return -1;
        if (frame == INT32_MAX)
            break;
    }
    return 0;
}

} // namespace

int32_t SequenceNumber(const std::string& path)
{
    std::string prefix, number, suffix;
    return SplitAtDots(path, prefix, number, suffix) ? DigitsValue(number) : -1;
}

int32_t SplitSequenceName(const std::string& path, std::string& prefix, std::string& suffix)
{
    std::string number;
    return SplitAtDots(path, prefix, number, suffix) ? DecimalValue(number) : -1;
}

int32_t ConvertSequence(const std::string& destination, const std::string& source, int32_t limit,
                        ConversionRunner& runner)
{
    const int32_t first = SequenceNumber(source);
    if (first < 0)
        return UpdateFile(destination, source, limit, runner);
    std::string sourcePrefix, sourceSuffix, destinationPrefix, destinationSuffix;
    SplitSequenceName(source, sourcePrefix, sourceSuffix);
    if (SplitSequenceName(destination, destinationPrefix, destinationSuffix) < 0) {
        PrintOutput("Animated texture syntax error.\n");
        const size_t extension =
            FileNamePart(destination) + ExtensionPart(destination.substr(FileNamePart(destination)));
        PrintError("texforge: %s: %s is frame %02d of an animation, so its destination needs a frame number too, "
                   "such as %s\n",
                   destination.c_str(), source.c_str(), first,
                   FrameName(destination.substr(0, extension) + ".", first, destination.substr(extension)).c_str());
        // Whatever the runner holds so far still goes out, in its order.
        runner.Finish();
        ExitFailed();
    }
    // A numbered file whose first frame name leads nowhere is a picture of its
    // own (or, when it does not exist either, a missing source).
    if (FileTime(FrameName(sourcePrefix, first, sourceSuffix)) == 0)
        return UpdateFile(destination, source, limit, runner);
    // A runner that converts the frames ahead of their turn drops what follows
    // a failed frame, so the walk ends there all the same.
    runner.BeginSequence();
    const int32_t result =
        WalkFrames(first, sourcePrefix, sourceSuffix, destinationPrefix, destinationSuffix, limit, runner);
    runner.EndSequence();
    return result;
}
