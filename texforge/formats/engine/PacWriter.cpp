#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Rle.h"
#include "formats/stream/LittleEndian.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"

// PAC files: a palette shared by every mip level, each level 8-bit indices
// packed by LZSS (ordinary textures) or run-length packets (terrain
// transitions, written with compress false).

int Picture::SavePac(const std::string& name, bool compress)
{
    OutputFile out;
    out.Open(name); // a failure fails the stream, caught by the first check
    if (WritePac(out, compress) < 0)
        return -1;
    return out.Commit();
}

int Picture::WritePac(ByteSink& out, bool compress)
{
    if (paletteSize <= 0) {
        UseTransparency();
        BuildPalette();
        if (SortPalette() < 0)
            return -1;
        FreeLookupCache();
    }
    if (WriteTags(out) < 0 || WritePalette(out) < 0)
        return -1;
    do {
        MapToPalette();
        if (WritePacLevel(out, compress) < 0)
            return -1;
    } while (HalveMip());
    WriteEndMarker(out);
    return out.Failed() ? -1 : 0;
}

int Picture::WritePacLevel(ByteSink& out, bool compress) const
{
    if (!indices)
        return -1;
    if (compress) {
        WriteWord(kLzssMarker1, out);
        WriteWord(kLzssMarker2, out);
    }
    if (WriteLevelSize(out, width, height) < 0)
        return -1;
    ByteBuffer packed;
    const size_t count = static_cast<size_t>(PixelCount());
    if (compress)
        LzssPackBuffer(packed, indices, count);
    else
        RleEncode(packed, indices, count);
    return WritePackedLevel(out, packed);
}
