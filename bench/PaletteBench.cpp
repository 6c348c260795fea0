// Throughput of the palette pipeline on synthetic photographic-like pictures:
// BuildPalette and MapToPalette in Mpixel/s at 512 x 512 and 2048 x 2048, and
// a whole 2048 x 2048 TGA -> PAC conversion, beside pngquant and ImageMagick
// quantising the same picture to 256 colours (when they are installed).
//
// Usage: bench_palette [work folder]   (default: a scratch folder under /tmp, removed afterwards)

#include "formats/PictureFiles.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "formats/engine/Pac.h"
#include "quantizer/BestPalette.h"
#include "quantizer/BuildPalette.h"
#include "quantizer/SortPalette.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Smooth lighting, a few hard-edged shapes and fine grain: many distinct
// 5:5:5 cells and long gradients, as in a photograph.
void FillPhotoLike(Picture& picture, int32_t size)
{
    // FillPhotoLike runs again on the same Picture before each timed build, so what the last run
    // left is let go before the size and the pixel pointer are overwritten.
    picture.Free();
    picture.width = picture.height = size;
    picture.pixels = NewColourPlane(picture.PixelCount());
    picture.alphaIsOpacity = true;
    picture.premultiplied = false;
    picture.paletteSize = 0;
    // The seed is fixed, so each call with the same size makes the same picture, and the two
    // palette builders are timed on equal input.
    uint32_t seed = 12345;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const double u = static_cast<double>(x) / size;
            const double v = static_cast<double>(y) / size;
            double r = 128 + 90 * std::sin(6.1 * u + 1.3 * v) + 30 * std::cos(17 * v);
            double g = 110 + 80 * std::sin(4.3 * v - 2.1 * u) + 25 * std::sin(23 * u * v);
            double b = 90 + 70 * std::cos(5.2 * (u + v)) + 20 * std::sin(31 * u);
            // A disc with a hard edge, centred at a third of the width and half the height. Its
            // radius is a fifth of the side: at 512 the limit is 10485, a radius of about 102
            // pixels.
            if ((x - size / 3) * (x - size / 3) + (y - size / 2) * (y - size / 2) < size * size / 25) {
                r = r * 0.4 + 140;
                g *= 0.5;
            }
            // One step of a linear congruential generator per pixel; the unsigned arithmetic wraps
            // modulo 2^32, which is well defined.
            seed = seed * 1664525u + 1013904223u;
            // The top byte, 0 to 255, becomes grain from -4 to just under +4. The three channels
            // share it, so it shifts brightness more than hue.
            const double grain = static_cast<double>(seed >> 24) / 32.0 - 4.0;
            // The clamp comes before the cast because blue can swing down to 0 and the grain can
            // take it to -4, and converting a negative double to an unsigned type is undefined.
            auto byte = [grain](double c) { return static_cast<uint32_t>(std::min(255.0, std::max(0.0, c + grain))); };
            picture.pixels[static_cast<int64_t>(y) * size + x] = 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
        }
    }
}

// Best of a few runs, in seconds.
double BestTime(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        // Kept outside the timed span, so refilling the picture or dropping a cache does not count
        // towards the result.
        prepare();
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Wall time of one shell command, the start of the shell included. A non-zero exit status gives
// -1, which report prints as a failure.
double ExternalTime(const std::string& command)
{
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Installed(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The steps build on each other: the mapping runs use the palette left by the third build, once it
// is sorted.
void BenchStages(int32_t size)
{
    const double mpixels = static_cast<double>(size) * size / 1e6;
    Picture picture;
    const double build = BestTime(
        3,
        [&] {
            FillPhotoLike(picture, size);
            picture.UseTransparency();
        },
        [&] { BuildPalette(picture); });
    SortPalette(picture);
    // The lookup cache is dropped before each run, so that no mapping profits from the one before
    // it.
    const double map = BestTime(
        3, [&] { picture.FreeLookupCache(); }, [&] { picture.MapToPalette(); });
    std::printf("%5d x %-5d  BuildPalette %8.1f Mpixel/s   MapToPalette %8.1f Mpixel/s  (%d colours)\n", size, size,
                mpixels / build, mpixels / map, picture.paletteSize);

    const double bestBuild = BestTime(
        3,
        [&] {
            FillPhotoLike(picture, size);
            picture.UseTransparency();
        },
        [&] { BuildBestPalette(picture); });
    SortPalette(picture);
    const double exactMap = BestTime(
        3, [] {}, [&] { picture.MapToPaletteExactly(); });
    std::printf("%5d x %-5d  -best build  %8.1f Mpixel/s   exact mapping %7.1f Mpixel/s  (%d colours)\n", size, size,
                mpixels / bestBuild, mpixels / exactMap, picture.paletteSize);
}

// Best of three whole TGA -> PAC conversions of the file, in seconds; 0 when
// one fails.
double ConversionTime(const std::string& tga, const std::string& pac, bool best)
{
    int result = 0;
    ConversionSettings settings;
    settings.bestPalettes = best;
    // The Picture lives inside the timed work, so loading, sorting, saving and its destruction all
    // count.
    const double seconds = BestTime(
        3, [] {},
        [&] {
            Picture picture;
            result = LoadPicture(picture, tga);
            SortPalette(picture);
            if (result == 0)
                result = SavePicture(picture, pac, settings);
        });
    return result == 0 ? seconds : 0;
}

void BenchConversion(const std::string& folder)
{
    const int32_t size = 2048;
    const std::string tga = folder + "/bench_palette.tga";
    const std::string pac = folder + "/bench_palette.pac";
    const std::string png = folder + "/bench_palette.png";
    {
        // The source picture goes out of scope before the first conversion is timed.
        Picture source;
        FillPhotoLike(source, size);
        if (SavePicture(source, tga) != 0) {
            std::printf("cannot write %s\n", tga.c_str());
            return;
        }
    }
    const double ours = ConversionTime(tga, pac, false);
    const double best = ConversionTime(tga, pac, true);
    for (const auto& [name, seconds] : {std::make_pair("TGA -> PAC", ours), std::make_pair("TGA -> PAC -best", best)}) {
        if (seconds > 0)
            std::printf("2048 x 2048 %-17s %.3f s  (%.1f Mpixel/s)\n", name, seconds,
                        size * double(size) / 1e6 / seconds);
        else
            std::printf("2048 x 2048 %-17s failed: no ratios\n", name);
    }

    // The other tools run once each: they are references, not the subject.
    auto report = [&](const char* name, double seconds) {
        if (seconds <= 0) {
            std::printf("  %-28s failed\n", name);
            return;
        }
        std::printf("  %-28s %.3f s", name, seconds);
        // Below 1 means texforge took less time: 0.5 s against 2 s prints 0.25.
        if (ours > 0)
            std::printf("  ratio texforge/%s %.2f", name, ours / seconds);
        if (best > 0)
            std::printf("  -best/%s %.2f", name, best / seconds);
        std::printf("\n");
    };
    const bool haveConvert = Installed("convert");
    if (haveConvert)
        report("convert -colors 256",
               ExternalTime("convert '" + tga + "' -colors 256 '" + folder + "/bench_magick.png'"));
    // pngquant is given a PNG, which convert makes here from the TGA, so both tools must be
    // present. This step runs before ExternalTime starts its clock.
    if (Installed("pngquant") && haveConvert && std::system(("convert '" + tga + "' '" + png + "'").c_str()) == 0) {
        report("pngquant 256",
               ExternalTime("pngquant 256 --force --output '" + folder + "/bench_pngquant.png' '" + png + "'"));
        report("pngquant --speed 10 256", ExternalTime("pngquant --speed 10 256 --force --output '" + folder +
                                                       "/bench_pngquant.png' '" + png + "'"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char scratch[] = "/tmp/bench_palette-XXXXXX";
    const bool ownFolder = argc <= 1;
    if (ownFolder && !mkdtemp(scratch))
        return 1;
    const std::string folder = ownFolder ? scratch : argv[1];
    BenchStages(512);
    BenchStages(2048);
    BenchConversion(folder);
    // Only a folder made here is deleted; one named on the command line stays, with the files
    // written to it.
    if (ownFolder)
        std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
