#include "formats/engine/Lzss.h"
#include "formats/engine/Pac.h"
#include "formats/engine/ReaderSections.h"
#include "formats/engine/Rle.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"

#include <utility>

// Reads the palette and the first, largest level of a PAC file; the mip chain
// is rebuilt whenever the picture is written again.

namespace {

// Reads the first level into a new index plane; null on any failure.
IndexPlane ReadFirstLevel(ByteSource& in, int32_t& width, int32_t& height)
{
    LevelHeader level;
    if (!ReadPacLevelHeader(in, level) || !LevelHasTexels(level) || !FitsPictureBound(level.width, level.height))
        return nullptr;
    width = level.width;
    height = level.height;
    const int64_t count = int64_t{width} * height;
    if (!FileCanBack(in, count, level.lzss ? LzssMaxUnpackedSize : RleMaxUnpackedSize))
        return nullptr;
    IndexPlane plane(NewIndexPlane(count));
    if (!plane) {
        RecordFailure("out of memory");
        return nullptr;
    }
    int result;
    if (level.lzss) {
        result = LzssDecode(plane.get(), in, count);
    } else {
        result = RleDecode(plane.get(), in, count);
    }
    if (result < 0) {
        RecordUnpackFailure(in);
        return nullptr;
    }
    return plane;
}

} // namespace

int LoadPac(Picture& picture, ByteSource& in)
{
    picture.Free();
    if (!SkipTagSection(in))
        return -1;
    const int32_t count = ReadPaletteRecord(in, picture.palette);
    if (count < 0)
        return -1;
    int32_t width = 0, height = 0;
    IndexPlane plane = ReadFirstLevel(in, width, height);
    if (!plane)
        return -1;
    picture.Adopt(std::move(plane), width, height, count);
    return 0;
}
