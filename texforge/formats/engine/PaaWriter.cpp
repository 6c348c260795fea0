#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelPipeline.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/MipHalving.h"
#include "formats/engine/Paa.h"
#include "formats/engine/PixelPacking.h"
#include "formats/engine/TextureSections.h"
#include "formats/stream/LittleEndian.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "base/FailureReason.h"

#include <utility>

// PAA files: 16-bit pixels in one layout for the whole file, every mip level
// LZSS-packed. Pixels are written with opacity in their alpha field.

namespace {

using PackFunction = void (*)(uint8_t*, const uint32_t*, int32_t, int32_t);

// The level's 16-bit words, for the pipeline to pack while the next level is
// halved; null, with the reason recorded, when there is nothing to pack.
IndexPlane PackLevelWords(const Picture& picture, PackFunction pack)
{
    if (!picture.pixels)
        return nullptr;
    IndexPlane words(NewIndexPlane(picture.PixelCount() * 2));
    if (!words) {
        RecordFailure("out of memory");
        return nullptr;
    }
    pack(words.get(), picture.pixels, picture.width, picture.height);
    return words;
}

int WritePaa(Picture& picture, ByteSink& out, int32_t magic, bool withTags, PackFunction pack,
             const ConversionSettings& settings)
{
    WriteWord(static_cast<uint32_t>(magic), out);
    if (withTags && WriteTags(picture, out) < 0)
        return -1;
    if (WriteEmptyPalette(out) < 0)
        return -1;
    picture.UseOpacity();
    LevelPipeline levels(out, LevelCoding::Lzss, settings.backgroundLevelPacking);
    do {
        IndexPlane words = PackLevelWords(picture, pack);
        if (!words || levels.Add(picture.width, picture.height, std::move(words),
                                 static_cast<size_t>(picture.PixelCount()) * 2) < 0)
            return -1;
    } while (HalveForNextLevel(picture, settings.opacityWeightedMips));
    IndexPlane last;
    if (levels.Finish(last) < 0)
        return -1;
    WriteEndMarker(out);
    return out.Failed() ? -1 : 0;
}

} // namespace

int WritePaa4444(Picture& picture, ByteSink& out, const ConversionSettings& settings)
{
    return WritePaa(picture, out, kPaaMagic4444, true, PackArgb4444, settings);
}

int WritePaa88(Picture& picture, ByteSink& out, const ConversionSettings& settings)
{
    // Grey textures carry no average-colour tag.
    return WritePaa(picture, out, kPaaMagic88, false, PackAlphaGrey88, settings);
}
