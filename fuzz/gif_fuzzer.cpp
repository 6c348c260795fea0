// libFuzzer target: the GIF reader and Picture::LoadGif on arbitrary bytes.
// The reader works on files, so each input is written to one temporary file.

#include "picture/Picture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string inputPath;

void RemoveInput() { std::remove(inputPath.c_str()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/gif-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        std::abort();
    close(fd);
    inputPath = pattern;
    std::atexit(RemoveInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    Picture picture;
    if (picture.LoadGif(inputPath) == 0 && picture.indices) {
        // Every index of a loaded picture must lie inside its palette.
        const int64_t count = picture.PixelCount();
        for (int64_t i = 0; i < count; ++i) {
            if (picture.indices[i] >= picture.paletteSize)
                std::abort();
        }
    }
    return 0;
}
