#include "formats/engine/EngineLayout.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/ReaderSections.h"
#include "formats/engine/Rle.h"
#include "formats/stream/InputFile.h"
#include "formats/stream/LittleEndian.h"
#include "picture/Picture.h"
#include "picture/Planes.h"

// Reads the palette and the first, largest level of a PAC file; the mip chain
// is rebuilt whenever the picture is written again.

namespace {

// Reads the first level into a new index plane; null on any failure.
uint8_t* ReadFirstLevel(InputFile& in, int32_t& width, int32_t& height)
{
    const int32_t a = ReadWord(in);
    const int32_t b = ReadWord(in);
    const bool lzss = a == kLzssMarker1 && b == kLzssMarker2;
    if (lzss) {
        width = ReadWord(in);
        height = ReadWord(in);
    } else {
        width = a;
        height = b;
    }
    ReadInt24(in); // the packed size: both decoders run on the unpacked size instead
    if (in.Failed())
        return nullptr;
    const int64_t count = int64_t{width} * height;
    if (!FileCanBack(in, count, lzss ? LzssMaxUnpackedSize : RleMaxUnpackedSize))
        return nullptr;
    uint8_t* plane = NewIndexPlane(count);
    if (!plane)
        return nullptr;
    int result;
    if (lzss) {
        result = LzssDecode(count, in, plane);
    } else {
        result = RleDecode(in, plane, count);
    }
    if (result < 0) {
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
