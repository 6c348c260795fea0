// Throughput of LoadGif on checked-in fixtures, in pixels and file
// bytes per second. As a yardstick the same file is also only read through,
// byte by byte, with the same buffered reader: the ratio of the two shows
// what the LZW decode costs on top of reading the file.

#include "formats/PictureFiles.h"
#include "formats/stream/InputFile.h"
#include "picture/Picture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Fixture(const char* name)
{
    return std::string(TEXFORGE_GIF_FIXTURES) + "/" + name;
}

void LoadGifFile(benchmark::State& state, const char* name)
{
    const std::string path = Fixture(name);
    InputFile in;
    in.Open(path);
    const int64_t fileBytes = in.Remaining();
    in.Close();
    int64_t pixels = 0;
    for (auto _ : state) {
        Picture picture;
        if (LoadPicture(picture, path) != 0) {
            state.SkipWithError("load failed");
            return;
        }
        pixels = picture.PixelCount();
        benchmark::DoNotOptimize(picture.indices);
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * fileBytes);
}

void ReadThrough(benchmark::State& state, const char* name)
{
    const std::string path = Fixture(name);
    int64_t fileBytes = 0;
    for (auto _ : state) {
        InputFile in;
        in.Open(path);
        fileBytes = in.Remaining();
        unsigned sum = 0;
        for (int c = in.Get(); c >= 0; c = in.Get())
            sum += static_cast<unsigned>(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
}

BENCHMARK_CAPTURE(LoadGifFile, rose_large, "rose-large.gif");
BENCHMARK_CAPTURE(ReadThrough, rose_large, "rose-large.gif");
BENCHMARK_CAPTURE(LoadGifFile, wide3000, "wide3000.gif");
BENCHMARK_CAPTURE(ReadThrough, wide3000, "wide3000.gif");

} // namespace
