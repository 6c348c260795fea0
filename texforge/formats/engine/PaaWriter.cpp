#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Paa.h"
#include "formats/engine/PixelPacking.h"
#include "formats/engine/TextureSections.h"
#include "formats/stream/LittleEndian.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"

#include <memory>
#include <new>

// PAA files: 16-bit pixels in one layout for the whole file, every mip level
// LZSS-packed. Pixels are written with opacity in their alpha field.

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "PAA levels are packed straight from 16-bit words stored low byte first");

namespace {

using PackFunction = void (*)(uint16_t*, const uint32_t*, int32_t, int32_t);

int WritePaaLevel(const Picture& picture, ByteSink& out, PackFunction pack)
{
    if (!picture.pixels || WriteLevelSize(out, picture.width, picture.height) < 0)
        return -1;
    const int64_t count = picture.PixelCount();
    std::unique_ptr<uint16_t[]> words(new (std::nothrow) uint16_t[static_cast<size_t>(count)]);
    if (!words)
        return -1;
    pack(words.get(), picture.pixels, picture.width, picture.height);
    ByteBuffer packed;
    LzssPackBuffer(packed, words.get(), static_cast<size_t>(count) * 2);
    words.reset(); // only the packed level is needed from here on
    return WritePackedLevel(out, packed);
}

int WritePaa(Picture& picture, ByteSink& out, int32_t magic, bool withTags, PackFunction pack)
{
    WriteWord(static_cast<uint32_t>(magic), out);
    if (withTags && WriteTags(picture, out) < 0)
        return -1;
    if (WriteEmptyPalette(out) < 0)
        return -1;
    picture.UseOpacity();
    do {
        if (WritePaaLevel(picture, out, pack) < 0)
            return -1;
    } while (picture.HalveMip());
    WriteEndMarker(out);
    return out.Failed() ? -1 : 0;
}

using PaaWriter = int (*)(Picture&, ByteSink&);

int SavePaa(Picture& picture, const std::string& name, PaaWriter write)
{
    OutputFile out;
    out.Open(name); // a failure fails the stream, caught by the first check
    if (write(picture, out) < 0)
        return -1;
    return out.Commit();
}

} // namespace

int SavePaa4444(Picture& picture, const std::string& name)
{
    return SavePaa(picture, name, WritePaa4444);
}

int SavePaa88(Picture& picture, const std::string& name)
{
    return SavePaa(picture, name, WritePaa88);
}

int WritePaa4444(Picture& picture, ByteSink& out)
{
    return WritePaa(picture, out, kPaaMagic4444, true, PackArgb4444);
}

int WritePaa88(Picture& picture, ByteSink& out)
{
    // Grey textures carry no average-colour tag.
    return WritePaa(picture, out, kPaaMagic88, false, PackAlphaGrey88);
}
