/*
 * Parses the stream strictly in order, each read continuing where the last one stopped: magic,
 * tags, palette record, then the first level's header and packed data. That level is unpacked into
 * a temporary word buffer, expanded into a colour plane and handed to the picture only when every
 * checked step has succeeded. Later levels are not read.
 */
#include "formats/engine/EngineLayout.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Paa.h"
#include "formats/engine/PixelPacking.h"
#include "formats/engine/ReaderSections.h"
#include "formats/stream/LittleEndian.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"

#include <memory>
#include <new>
#include <utility>

// Reads the first, largest level of a PAA file into a colour plane that holds
// opacity in its alpha byte.

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "PAA levels are unpacked straight into 16-bit words stored low byte first");

namespace {

// Reads the first level's 16-bit words and expands them; null on any failure.
ColourPlane ReadFirstLevel(ByteSource& in, bool alphaGrey, int32_t& width, int32_t& height)
{
    LevelHeader level;
    if (!ReadPaaLevelHeader(in, level) || !LevelHasTexels(level) || !FitsPictureBound(level.width, level.height))
        return nullptr;
    width = level.width;
    height = level.height;
    // Widened before multiplying, so the product is not computed in 32 bits.
    const int64_t count = int64_t{width} * height;
    // Two bytes per texel, so a 256 by 256 level asks for 131072; tested before either buffer is
    // allocated.
    if (!FileCanBack(in, count * 2, LzssMaxUnpackedSize))
        return nullptr;
    WordPlane words(NewWordPlane(count));
    // Stays null when the words could not be allocated, so one test covers both.
    ColourPlane plane(words ? NewColourPlane(count) : nullptr);
    if (!plane) {
        RecordFailure("out of memory");
        return nullptr;
    }
    if (LzssDecode(reinterpret_cast<uint8_t*>(words.get()), in, count * 2) < 0) {
        RecordUnpackFailure(in);
        return nullptr;
    }
    if (alphaGrey)
        ExpandAlphaGrey88(plane.get(), words.get(), count);
    else
        ExpandArgb4444(plane.get(), words.get(), count);
    return plane;
}

} // namespace

int LoadPaa(Picture& picture, ByteSource& in)
{
    picture.Free();
    int32_t magic = 0;
    ReadPaaMagic(in, magic);
    if (!SkipTagSection(in) || ReadPaletteRecord(in, nullptr) < 0)
        return -1;
    picture.paletteSize = 0;
    int32_t width = 0, height = 0;
    // Any magic other than kPaaMagic88 selects the 4:4:4:4 expansion.
    ColourPlane plane = ReadFirstLevel(in, magic == kPaaMagic88, width, height);
    if (!plane)
        return -1;
    picture.Adopt(std::move(plane), width, height, kLoadedOpacity);
    return 0;
}
