// libFuzzer target: one picture reader (chosen by TEXFORGE_FUZZ_EXTENSION) on
// arbitrary bytes, followed by the pixel work every loaded picture meets.

#include "FuzzInputFile.h"
#include "picture/Picture.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = WriteFuzzInput(data, size, TEXFORGE_FUZZ_EXTENSION);
    Picture picture;
    if (picture.Load(path) < 0 || !picture.HasContent())
        return 0;
    // A GIF decoder must never hand out an index outside its colour table.
    if (std::strcmp(TEXFORGE_FUZZ_EXTENSION, ".gif") == 0 && picture.indices) {
        for (int64_t i = 0; i < picture.PixelCount(); ++i) {
            if (picture.indices[i] >= picture.paletteSize)
                std::abort();
        }
    }
    picture.Expand();
    picture.UpdateAverageColour();
    picture.HalveMip();
    return 0;
}
