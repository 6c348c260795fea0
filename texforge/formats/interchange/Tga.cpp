/*
 * Reads TGA files into planes of colour words and writes planes as uncompressed 32-bit files.
 * Reading follows the order of the file, header, ID field, colour map, pixels, and each step
 * leaves the input where the next one starts, so the calls cannot be reordered. The plane is
 * allocated once the header and the input's length show that the pixels can be there. Writing
 * builds the 18-byte header in place and sends the texels one by one.
 */
#include "formats/interchange/Tga.h"

#include "formats/interchange/TgaHeader.h"
#include "formats/interchange/TgaPixels.h"
#include "formats/stream/ByteSource.h"
#include "formats/stream/ByteSink.h"
#include "picture/Picture.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"

#include <utility>

namespace {

constexpr int kTrueColourImage = 2;
constexpr int kMaxEdge = 65535;

} // namespace

ColourPlane ReadTgaFile(ByteSource& in, int& width, int& height)
{
    TgaHeader header;
    if (!ReadTgaHeader(in, header) || !FitsPictureBound(header.width, header.height))
        return nullptr;
    // The ID field (a name or comment) stands between the header and the map.
    if (!in.Skip(header.idLength)) {
        RecordFailure("the file ends inside the TGA ID field");
        return nullptr;
    }
    TgaColourMap map;
    // The capacity test measures what remains of the input, so it has to come after the map has
    // been read or skipped.
    if (!ReadTgaColourMap(in, header, map) || !TgaFileCanHoldPixels(in, header))
        return nullptr;
    ColourPlane plane(NewColourPlane(int64_t{header.width} * header.height));
    if (!plane) {
        RecordFailure("not enough memory for a %d x %d picture", header.width, header.height);
        return nullptr;
    }
    if (!ReadTgaPixels(in, header, map, plane.get()))
        return nullptr;
    // Set on success alone; a caller that gets null finds its own values unchanged.
    width = header.width;
    height = header.height;
    return plane;
}

namespace {

// The picture's edges and colour words as a 32-bit top-first TGA file.
int WriteTgaPlane(ByteSink& out, int width, int height, const uint32_t* pixels)
{
    if (!pixels || width <= 0 || height <= 0)
        return -1;
    if (width > kMaxEdge || height > kMaxEdge) {
        RecordFailure("a TGA file holds at most %d x %d pixels, not %d x %d", kMaxEdge, kMaxEdge, width, height);
        return -1;
    }
    // Width and height stand low byte first at bytes 12 to 15: 300 is stored as 2C 01. Byte 16 is
    // the depth, and 0x28 declares the top row first (0x20) and 8 alpha bits.
    const uint8_t header[18] = {0,
                                0,
                                kTrueColourImage,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(width),
                                static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(height),
                                static_cast<uint8_t>(height >> 8),
                                32,
                                0x28};
    out.Write(header, sizeof header);
    const int64_t count = int64_t{width} * height;
    for (int64_t i = 0; i < count && !out.Failed(); ++i) {
        const uint32_t p = pixels[i];
        // Low byte first gives blue, green, red, alpha: 0x80FF4000 is written as 00 40 FF 80.
        const uint8_t bgra[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                                 static_cast<uint8_t>(p >> 24)};
        out.Write(bgra, 4);
    }
    return out.Failed() ? -1 : 0;
}

} // namespace

int LoadTga(Picture& picture, ByteSource& in)
{
    // The old contents go before the file is read, so a failed load does not keep them.
    picture.Free();
    int width = 0, height = 0;
    ColourPlane plane = ReadTgaFile(in, width, height);
    if (!plane)
        return -1;
    picture.paletteSize = 0;
    picture.Adopt(std::move(plane), width, height, kLoadedOpacity);
    return 0;
}

int WriteTga(const Picture& picture, ByteSink& out)
{
    // A picture without pixels or with an empty edge is turned away there with -1.
    return WriteTgaPlane(out, picture.width, picture.height, picture.pixels);
}
