#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelPipeline.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/MipHalving.h"
#include "formats/engine/Pac.h"
#include "formats/engine/TextureSections.h"
#include "formats/stream/LittleEndian.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "base/Failure.h"
#include "quantizer/BestPalette.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/SortPalette.h"

#include <cstring>
#include <utility>

namespace {

// The index plane of the level just mapped, for the pipeline to pack while
// the next level is halved and mapped: mapping builds that level's plane
// afresh from the halved colour plane. A picture with indices alone (its
// palette kept as it is) needs them to expand for halving, so the pipeline
// gets a copy of them. Null when there is nothing to pack.
IndexPlane TakeLevelPlane(Picture& picture)
{
    if (!picture.indices)
        return nullptr;
    if (picture.pixels)
        return picture.TakeIndices();
    IndexPlane copy(NewIndexPlane(picture.PixelCount()));
    if (copy)
        std::memcpy(copy.get(), picture.indices, static_cast<size_t>(picture.PixelCount()));
    else
        RecordFailure("out of memory");
    return copy;
}

} // namespace

int SavePac(Picture& picture, const std::string& name, bool compress, const ConversionSettings& settings)
{
    return WriteDestination(name, settings.permissionBits,
                            [&](ByteSink& out) { return WritePac(picture, out, compress, settings); });
}

int WritePac(Picture& picture, ByteSink& out, bool compress, const ConversionSettings& settings)
{
    // A picture that comes with a palette keeps it, and its classic mapping.
    const bool best = settings.bestPalettes && picture.paletteSize <= 0;
    if (picture.paletteSize <= 0) {
        picture.UseTransparency();
        best ? BuildBestPalette(picture) : BuildPalette(picture);
        if (SortPalette(picture) < 0)
            return -1;
        picture.FreeLookupCache();
    }
    if (WriteTags(picture, out) < 0 || WritePalette(picture, out) < 0)
        return -1;
    // Mapping runs strictly level after level (the palette lookup cache carries
    // over from one level to the next); only packing runs beside it.
    LevelPipeline levels(out, compress ? LevelCoding::MarkedLzss : LevelCoding::RunLength,
                         settings.backgroundLevelPacking, settings.spareProcessors);
    const auto mapLevel = [&picture, best](ProducedBytes* rows) {
        best ? picture.MapToPaletteExactly(rows) : picture.MapToPalette(rows);
        LevelPlane plane;
        plane.indices = TakeLevelPlane(picture);
        return plane;
    };
    do {
        if (levels.Add(picture.width, picture.height, static_cast<size_t>(picture.PixelCount()), mapLevel) < 0)
            return -1;
    } while (HalveForNextLevel(picture, settings.opacityWeightedMips));
    IndexPlane last;
    if (levels.Finish(last) < 0)
        return -1;
    // The picture is left at its smallest level, with that level's indices.
    if (!picture.indices)
        picture.AdoptMappedIndices(std::move(last));
    WriteEndMarker(out);
    return out.Failed() ? -1 : 0;
}
