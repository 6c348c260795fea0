#include "formats/engine/EngineLayout.h"
#include "formats/stream/LittleEndian.h"
#include "picture/Picture.h"

// The tag section and palette record that open every texture file.

int Picture::WriteTags(ByteSink& out)
{
    UpdateAverageColour();
    WriteInt32(kTagSignature, out);
    WriteInt32(kAverageColourTag, out);
    WriteInt32(kAverageColourTagLength, out);
    WriteInt32(averageColour, out);
    return out.Failed() ? -1 : 0;
}

int Picture::WritePalette(ByteSink& out) const
{
    const int32_t count = paletteSize < kMaxPaletteCount ? paletteSize : kMaxPaletteCount;
    WriteWord(static_cast<uint32_t>(count), out);
    for (int32_t i = 0; i < count; ++i)
        WriteInt24(palette[i], out);
    return out.Failed() ? -1 : 0;
}

int Picture::WriteEmptyPalette(ByteSink& out) const
{
    WriteWord(0, out);
    return out.Failed() ? -1 : 0;
}
