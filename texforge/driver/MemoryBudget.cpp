#include "driver/MemoryBudget.h"

#include "formats/PictureFiles.h"
#include "picture/SizeBound.h"
#include "platform/Output.h"
#include "platform/Platform.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// A conversion holds the 32-bit colour plane, the plane it halves into, the
// 8-bit index or 16-bit level being packed and the packer's output: about 12
// bytes for each texel of its largest level.
constexpr uint64_t kBytesPerTexel = 12;
// The quantizer's histogram, the coder's tables and the buffers of the files.
constexpr uint64_t kFixedBytes = 8ull << 20;
// What is assumed when the system tells nothing of its memory.
constexpr uint64_t kFallbackBudget = 1ull << 30;
// A conversion makes an edge at most 8 times the other.
constexpr uint64_t kLargestAspect = 8;

// Parses "4G", "512m", "1000000": false for anything else or for 0.
bool ParseSize(const char* text, uint64_t& bytes)
{
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 10);
    if (errno != 0 || number == 0)
        return false;
    int shift = 0;
    switch (std::toupper(static_cast<unsigned char>(*end))) {
    case '\0':
        break;
    case 'K':
        shift = 10;
        break;
    case 'M':
        shift = 20;
        break;
    case 'G':
        shift = 30;
        break;
    case 'T':
        shift = 40;
        break;
    default:
        return false;
    }
    if (shift != 0 && *++end != '\0')
        return false;
    if (number > (~0ull >> shift))
        return false;
    bytes = static_cast<uint64_t>(number) << shift;
    return true;
}

} // namespace

uint64_t EstimateConversionMemory(const std::string& source)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!ReadPictureExtent(source, width, height) || width <= 0 || height <= 0)
        return kFixedBytes;
    return ConversionMemoryFor(width, height);
}

uint64_t ConversionMemoryFor(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return kFixedBytes;
    const uint64_t longer = static_cast<uint64_t>(width > height ? width : height);
    uint64_t shorter = static_cast<uint64_t>(width > height ? height : width);
    // A narrow picture is stretched to at most 8:1 before it is reduced.
    if (shorter * kLargestAspect < longer)
        shorter = (longer + kLargestAspect - 1) / kLargestAspect;
    // No conversion holds a larger picture: the readers refuse one.
    const uint64_t texels = longer * shorter;
    const uint64_t largest = static_cast<uint64_t>(kMaxPictureTexels);
    return (texels < largest ? texels : largest) * kBytesPerTexel + kFixedBytes;
}

uint64_t ConversionMemoryBudget()
{
    const uint64_t physical = PhysicalMemoryBytes();
    const uint64_t fallback = physical != 0 ? physical / 2 : kFallbackBudget;
    const char* text = std::getenv("TEXFORGE_MEMORY");
    if (!text || !*text)
        return fallback;
    uint64_t budget = 0;
    if (!ParseSize(text, budget)) {
        PrintError("texforge: warning: TEXFORGE_MEMORY=%s is not a size such as 4G; using %llu MB\n", text,
                   static_cast<unsigned long long>(fallback >> 20));
        return fallback;
    }
    return budget;
}
