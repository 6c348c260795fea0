#include "formats/engine/Lzss.h"
#include "formats/engine/ReaderSections.h"
#include "formats/engine/Rle.h"
#include "formats/stream/InputFile.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "platform/FailureReason.h"
#include "picture/SizeBound.h"

// Reads the palette and the first, largest level of a PAC file; the mip chain
// is rebuilt whenever the picture is written again.

namespace {

// Reads the first level into a new index plane; null on any failure.
uint8_t* ReadFirstLevel(InputFile& in, int32_t& width, int32_t& height)
{
    LevelHeader level;
    if (!ReadPacLevelHeader(in, level) || !LevelHasTexels(level) || !FitsPictureBound(level.width, level.height))
        return nullptr;
    width = level.width;
    height = level.height;
    const int64_t count = int64_t{width} * height;
    if (!FileCanBack(in, count, level.lzss ? LzssMaxUnpackedSize : RleMaxUnpackedSize))
        return nullptr;
    uint8_t* plane = NewIndexPlane(count);
    if (!plane) {
        RecordFailure("out of memory");
        return nullptr;
    }
    int result;
    if (level.lzss) {
        result = LzssDecode(count, in, plane);
    } else {
        result = RleDecode(in, plane, count);
    }
    if (result < 0) {
        RecordUnpackFailure(in);
        DeletePlane(plane);
        return nullptr;
    }
    return plane;
}

} // namespace

int Picture::LoadPac(const std::string& name)
{
    Free();
    InputFile in;
    if (!in.Open(name) || !SkipTagSection(in))
        return -1;
    const int32_t count = ReadPaletteRecord(in, palette);
    if (count < 0)
        return -1;
    paletteSize = count;
    indices = ReadFirstLevel(in, width, height);
    premultiplied = true;
    alphaIsOpacity = false;
    return indices ? 0 : -1;
}
