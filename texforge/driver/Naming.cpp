#include "driver/Naming.h"

#include "formats/PictureFormats.h"
#include "base/Paths.h"

#include <algorithm>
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

} // namespace

std::string DestinationName(const std::string& source, const std::string& format)
{
    const size_t namePart = FileNamePart(source);
    const size_t extension = namePart + ExtensionPart(source.substr(namePart));
    if (!format.empty())
        return source.substr(0, extension) + format;
    const PictureFormatInfo* const sourceFormat = FormatOfName(source);
    return source.substr(0, extension) + (sourceFormat ? sourceFormat->defaultDestination : kDefaultDestination);
}

std::string PlacedDestination(const std::string& source, size_t rootLength, const std::string& outFolder,
                              const std::string& format)
{
    if (outFolder.empty())
        return DestinationName(source, format);
    std::string destination = outFolder;
    AppendSeparator(destination, kPathSeparator);
    return destination + DestinationName(source.substr(rootLength), format);
}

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

std::string FrameName(const std::string& prefix, int32_t frame, const std::string& suffix)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", frame);
    return prefix + number + suffix;
}

int ScanRank(const std::string& path)
{
    const PictureFormatInfo* const format = FormatOfName(path);
    return format ? format->scanRank : -1;
}

std::string ScannedExtensions()
{
    size_t count = 0;
    const PictureFormatInfo* const formats = PictureFormats(count);
    std::string list;
    for (size_t i = 0; i < count; ++i) {
        for (const char* extension : formats[i].extensions) {
            if (extension && formats[i].scanRank >= 0)
                list += (list.empty() ? "" : ", ") + std::string(extension);
        }
    }
    return list;
}

bool IsScannedPicture(const std::string& name)
{
    return ScanRank(name) >= 0;
}
