/*
 * Writes the sections ahead of the mip levels, tags before palette as the readers expect them,
 * testing the sink once at the end of each function.
 */
#include "formats/engine/TextureSections.h"

#include "formats/engine/EngineLayout.h"
#include "formats/stream/LittleEndian.h"
#include "picture/Picture.h"

int WriteTags(Picture& picture, ByteSink& out)
{
    picture.UpdateAverageColour();
    WriteInt32(kTagSignature, out);
    WriteInt32(kAverageColourTag, out);
    WriteInt32(kAverageColourTagLength, out);
    WriteInt32(picture.averageColour, out);
    return out.Failed() ? -1 : 0;
}

int WritePalette(const Picture& picture, ByteSink& out)
{
    // The clamped count is also the one written, so it matches the colours that follow and stays
    // within ReadPaletteRecord's limit.
    const int32_t count = picture.paletteSize < kMaxPaletteCount ? picture.paletteSize : kMaxPaletteCount;
    WriteWord(static_cast<uint32_t>(count), out);
    for (int32_t i = 0; i < count; ++i)
        WriteInt24(picture.palette[i], out);
    return out.Failed() ? -1 : 0;
}

int WriteEmptyPalette(ByteSink& out)
{
    WriteWord(0, out);
    return out.Failed() ? -1 : 0;
}
