#include "driver/Sequences.h"

#include "driver/Conversion.h"
#include "driver/ConversionRunner.h"
#include "driver/DestinationCheck.h"
#include "driver/RunState.h"
#include "platform/Output.h"
#include "platform/FailureReason.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

struct Frame {
    std::string destination;
    std::string source;
};

// The frames from first on, up to the first that is missing. The
// destination's own number is ignored: every frame keeps its number.
std::vector<Frame> ListFrames(int32_t first, const std::string& sourcePrefix, const std::string& sourceSuffix,
                              const std::string& destinationPrefix, const std::string& destinationSuffix)
{
    std::vector<Frame> frames;
    for (int32_t frame = first;; ++frame) {
        Frame named{FrameName(destinationPrefix, frame, destinationSuffix), FrameName(sourcePrefix, frame, sourceSuffix)};
        if (FileTime(named.source) == 0)
            break;
        frames.push_back(std::move(named));
        if (frame == INT32_MAX)
            break;
    }
    return frames;
}

// The smallest frame number above missing among the files beside the
// animation; -1 when there is none.
int32_t FrameAfter(int32_t missing, const std::string& sourcePrefix, const std::string& sourceSuffix)
{
    const std::string folder = sourcePrefix.substr(0, FileNamePart(sourcePrefix));
    FolderSearch search;
    if (!search.Start(sourcePrefix + "*" + sourceSuffix))
        return -1;
    int32_t after = -1;
    FolderEntry entry;
    while (search.Next(entry)) {
        std::string prefix, number, suffix;
        if (entry.isDirectory || !SplitAtDots(folder + entry.name, prefix, number, suffix))
            continue;
        const int32_t frame = DigitsValue(number);
        if (SameFileName(prefix, sourcePrefix) && SameFileName(suffix, sourceSuffix) && frame > missing &&
            (after < 0 || frame < after))
            after = frame;
    }
    ClearFailureReason();
    return after;
}

// An animation ends at its first missing frame; when later frames exist, the
// gap is most likely a mistake, and a person is told which frame is missing.
void WarnAboutGap(int32_t missing, const std::string& sourcePrefix, const std::string& sourceSuffix)
{
    const int32_t after = missing == INT32_MAX ? -1 : FrameAfter(missing, sourcePrefix, sourceSuffix);
    if (after < 0)
        return;
    PrintError("texforge: warning: %s is missing, so the animation ends before it; %s and the frames after it are "
               "not converted\n",
               FrameName(sourcePrefix, missing, sourceSuffix).c_str(),
               FrameName(sourcePrefix, after, sourceSuffix).c_str());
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
    const std::vector<Frame> frames =
        ListFrames(first, sourcePrefix, sourceSuffix, destinationPrefix, destinationSuffix);
    // Every frame's destination is checked before the first is converted: one
    // that would replace a source picture refuses the whole animation. A frame
    // that is its own destination is up to date.
    for (const Frame& frame : frames) {
        if (!SameFileName(frame.destination, frame.source) && !DestinationAllowed(frame.destination, {frame.source}))
            return -1;
    }
    WarnAboutGap(first + static_cast<int32_t>(frames.size()), sourcePrefix, sourceSuffix);
    // A runner that converts the frames ahead of their turn drops what follows
    // a failed frame, so the walk ends there all the same.
    runner.BeginSequence();
    int32_t result = 0;
    for (const Frame& frame : frames) {
        if (UpdateFile(frame.destination, frame.source, limit, runner) < 0) {
            result = -1;
            break;
        }
    }
    runner.EndSequence();
    return result;
}
