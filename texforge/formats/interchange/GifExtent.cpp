#include "formats/interchange/GifExtent.h"

#include "formats/interchange/GifLayout.h"
#include "formats/stream/ByteSource.h"

namespace {

constexpr int32_t kLargestEdge = 0xFFFF;

// How far into a file the walk goes: more than the data of any picture the
// converter takes (2^28 texels pack to far less), so only a file padded on
// purpose is cut short.
constexpr int64_t kWalkReach = int64_t{64} << 20;

// Skips the colour table that a packed byte announces.
bool SkipColourTable(ByteSource& in, int packed)
{
    return !(packed & kColourTableFlag) || in.Skip(3 * GifColourTableSize(packed));
}

// Skips data sub-blocks up to and including their terminator.
bool SkipSubBlocks(ByteSource& in)
{
    for (;;) {
        const int length = in.Get();
        if (length <= 0)
            return length == 0;
        if (!in.Skip(length))
            return false;
    }
}

} // namespace

bool ReadGifExtent(ByteSource& in, int32_t& width, int32_t& height)
{
    uint8_t header[13];
    if (in.Read(header, sizeof header) != sizeof header || header[0] != 'G' || header[1] != 'I' || header[2] != 'F' ||
        !SkipColourTable(in, header[10]))
        return false;
    int32_t widest = 0;
    int32_t tallest = 0;
    bool found = false;
    while (in.Position() < kWalkReach) {
        const int introducer = in.Get();
        if (introducer == kExtensionIntroducer) {
            if (in.Get() < 0 || !SkipSubBlocks(in))
                break;
            continue;
        }
        if (introducer != kImageSeparator)
            break; // the trailer, the end of the file or a block no reader takes
        uint8_t descriptor[9];
        if (in.Read(descriptor, sizeof descriptor) != sizeof descriptor)
            break;
        const int32_t imageWidth = descriptor[4] | descriptor[5] << 8;
        const int32_t imageHeight = descriptor[6] | descriptor[7] << 8;
        widest = imageWidth > widest ? imageWidth : widest;
        tallest = imageHeight > tallest ? imageHeight : tallest;
        found = true;
        // The local colour table, the LZW code size, then the data.
        if (!SkipColourTable(in, descriptor[8]) || in.Get() < 0 || !SkipSubBlocks(in))
            break;
    }
    if (in.Position() >= kWalkReach) {
        widest = kLargestEdge;
        tallest = kLargestEdge;
        found = true;
    }
    if (!found)
        return false;
    width = widest;
    height = tallest;
    return true;
}
