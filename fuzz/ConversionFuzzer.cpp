// libFuzzer target: the whole conversion of one source read by the reader of
// TEXFORGE_FUZZ_EXTENSION, through the converter's own steps (load, palette
// sort, aspect limit, reduction to a size limit, the writer the destination's
// name chooses), with memory at both ends: a PAC texture and a PAA texture.

#include "formats/PictureConversion.h"
#include "formats/PictureFiles.h"
#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"
#include "picture/Picture.h"

#include <cstdlib>
#include <cstring>

namespace {

// The reductions and writers take time in proportion to the texels, and
// sources past this edge only stretch that time: the size bound and the
// resampling of larger pictures are tested on their own.
constexpr int32_t kMaxFuzzEdge = 1024;
constexpr int32_t kFuzzSizeLimit = 16;

class MemoryEnds final : public PictureEnds {
public:
    MemoryEnds(const uint8_t* data, size_t size, const char* destination)
        : data(data), size(size), destination(destination)
    {
    }

    int Load(Picture& picture) override
    {
        MemorySource in(data, size);
        if (LoadPicture(picture, in, "fuzz" TEXFORGE_FUZZ_EXTENSION) < 0)
            return -1;
        // A GIF decoder must never hand out an index outside its colour table.
        if (std::strcmp(TEXFORGE_FUZZ_EXTENSION, ".gif") == 0 && picture.indices) {
            for (int64_t i = 0; i < picture.PixelCount(); ++i) {
                if (picture.indices[i] >= picture.paletteSize)
                    std::abort();
            }
        }
        return picture.width > kMaxFuzzEdge || picture.height > kMaxFuzzEdge ? -1 : 0;
    }

    int Save(Picture& picture) override
    {
        ByteBuffer out;
        return WritePicture(picture, out, destination);
    }

private:
    const uint8_t* data;
    size_t size;
    const char* destination;
};

void Convert(const uint8_t* data, size_t size, const char* destination)
{
    Picture picture;
    MemoryEnds ends(data, size, destination);
    ConvertPicture(picture, ends, kFuzzSizeLimit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each writer changes the picture (palette, mip levels), so each gets a
    // fresh load.
    Convert(data, size, "fuzz.pac");
    Convert(data, size, "fuzz.paa");
    return 0;
}
