// libFuzzer target: the whole conversion of one source read by the reader of
// TEXFORGE_FUZZ_EXTENSION, as the driver runs it (load, palette sort, aspect
// limit, reduction to a size limit), then a texture writer into memory: PAC,
// packed by LZSS or by runs as the terrain combine writes it, or PAA in the
// layout the picture's greyness chooses.

#include "driver/Conversion.h"
#include "formats/PictureFiles.h"
#include "formats/engine/Paa.h"
#include "formats/engine/Pac.h"
#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"
#include "picture/Picture.h"
#include "quantizer/SortPalette.h"

#include <cstdlib>
#include <cstring>

namespace {

// The reductions and writers take time in proportion to the texels, and
// sources past this edge only stretch that time: the size bound and the
// resampling of larger pictures are tested on their own.
constexpr int32_t kMaxFuzzEdge = 1024;
constexpr int32_t kFuzzSizeLimit = 16;

enum class Writer { PacLzss, PacRuns, Paa };

void Convert(const uint8_t* data, size_t size, Writer writer)
{
    Picture picture;
    MemorySource in(data, size);
    if (LoadPicture(picture, in, "fuzz" TEXFORGE_FUZZ_EXTENSION) < 0 || !picture.HasContent())
        return;
    // A GIF decoder must never hand out an index outside its colour table.
    if (std::strcmp(TEXFORGE_FUZZ_EXTENSION, ".gif") == 0 && picture.indices) {
        for (int64_t i = 0; i < picture.PixelCount(); ++i) {
            if (picture.indices[i] >= picture.paletteSize)
                std::abort();
        }
    }
    if (picture.width > kMaxFuzzEdge || picture.height > kMaxFuzzEdge)
        return;
    if (SortPalette(picture) < 0 || !picture.LimitAspect())
        return;
    ReduceToSizeLimit(picture, kFuzzSizeLimit);
    ByteBuffer out;
    if (writer == Writer::Paa) {
        picture.Expand();
        if (picture.IsGrey())
            WritePaa88(picture, out);
        else
            WritePaa4444(picture, out);
    } else {
        WritePac(picture, out, writer == Writer::PacLzss);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each writer changes the picture (palette, mip levels), so each gets a
    // fresh load; the input's length picks how the PAC levels are packed.
    Convert(data, size, size % 2 == 0 ? Writer::PacLzss : Writer::PacRuns);
    Convert(data, size, Writer::Paa);
    return 0;
}
