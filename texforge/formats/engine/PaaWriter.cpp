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
#include "base/Failure.h"

#include <algorithm>
#include <utility>

// PAA files: 16-bit pixels in one layout for the whole file, every mip level
// LZSS-packed. Pixels are written with opacity in their alpha field.

namespace {

using PackFunction = void (*)(uint16_t*, const uint32_t*, int32_t, int32_t);

// Rows packed between two tellings of the words so far to an encoder that
// follows them: a few kilobytes, so that it seldom waits and is seldom woken.
constexpr int32_t kRowsPerTelling = 16;

// The level's 16-bit words, for the pipeline to pack as they are made or while
// the next level is halved; empty, with the reason recorded, when there is
// nothing to pack.
LevelPlane PackLevelWords(const Picture& picture, PackFunction pack, ProducedBytes* rows)
{
    LevelPlane plane;
    if (!picture.pixels)
        return plane;
    plane.words.reset(NewWordPlane(picture.PixelCount()));
    if (!plane.words) {
        RecordFailure("out of memory");
        return plane;
    }
    const int32_t width = picture.width;
    const int32_t band = rows ? kRowsPerTelling : picture.height;
    for (int32_t y = 0; y < picture.height; y += band) {
        const int32_t count = std::min(band, picture.height - y);
        const int64_t first = int64_t{y} * width;
        pack(plane.words.get() + first, picture.pixels + first, width, count);
        if (rows)
            rows->Produced(plane.Bytes(), static_cast<size_t>(first + int64_t{count} * width) * 2);
    }
    return plane;
}

int WritePaa(Picture& picture, ByteSink& out, int32_t magic, bool withTags, PackFunction pack,
             const ConversionSettings& settings)
{
    picture.UseOpacity();
    LevelPipeline levels(out, LevelCoding::Lzss, settings.backgroundLevelPacking, settings.spareProcessors);
    const auto packLevel = [&picture, pack](ProducedBytes* rows) { return PackLevelWords(picture, pack, rows); };
    const auto addLevel = [&] {
        return levels.Add(picture.width, picture.height, static_cast<size_t>(picture.PixelCount()) * 2, packLevel);
    };
    if (addLevel() < 0)
        return -1;
    // The header follows the first level into the pipeline, which writes a
    // level only once the next one comes: so the average colour is taken
    // while the first level packs, not before it starts.
    WriteWord(static_cast<uint32_t>(magic), out);
    if (withTags && WriteTags(picture, out) < 0)
        return -1;
    if (WriteEmptyPalette(out) < 0)
        return -1;
    while (HalveForNextLevel(picture, settings.opacityWeightedMips)) {
        if (addLevel() < 0)
            return -1;
    }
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
