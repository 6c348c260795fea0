#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Pac.h"
#include "formats/engine/Rle.h"
#include "formats/engine/TextureSections.h"
#include "formats/stream/LittleEndian.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/SortPalette.h"

namespace {

int WritePacLevel(const Picture& picture, ByteSink& out, bool compress)
{
    if (!picture.indices)
        return -1;
    if (compress) {
        WriteWord(kLzssMarker1, out);
        WriteWord(kLzssMarker2, out);
    }
    if (WriteLevelSize(out, picture.width, picture.height) < 0)
        return -1;
    ByteBuffer packed;
    const size_t count = static_cast<size_t>(picture.PixelCount());
    if (compress)
        LzssPackBuffer(packed, picture.indices, count);
    else
        RleEncode(packed, picture.indices, count);
    return WritePackedLevel(out, packed);
}

} // namespace

int SavePac(Picture& picture, const std::string& name, bool compress)
{
    OutputFile out;
    out.Open(name); // a failure fails the stream, caught by the first check
    if (WritePac(picture, out, compress) < 0)
        return -1;
    return out.Commit();
}

int WritePac(Picture& picture, ByteSink& out, bool compress)
{
    if (picture.paletteSize <= 0) {
        picture.UseTransparency();
        BuildPalette(picture);
        if (SortPalette(picture) < 0)
            return -1;
        picture.FreeLookupCache();
    }
    if (WriteTags(picture, out) < 0 || WritePalette(picture, out) < 0)
        return -1;
    do {
        picture.MapToPalette();
        if (WritePacLevel(picture, out, compress) < 0)
            return -1;
    } while (picture.HalveMip());
    WriteEndMarker(out);
    return out.Failed() ? -1 : 0;
}
