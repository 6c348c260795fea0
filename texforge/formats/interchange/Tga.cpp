#include "formats/interchange/Tga.h"

#include "formats/stream/InputFile.h"
#include "formats/stream/LittleEndian.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "picture/SizeBound.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kTrueColourImage = 2;
constexpr int kTopRowFirst = 0x20;
constexpr int kMaxEdge = 65535;

// The only descriptor each depth may carry once bit 5 (row order) is ignored:
// the alpha-bit count must match the depth, and no right-to-left or interleaving.
int DescriptorFor(int depth)
{
    switch (depth) {
    case 32:
        return 0x28;
    case 24:
        return 0x20;
    case 16:
        return 0x21;
    default:
        return -1;
    }
}

struct TgaHeader {
    int width = 0;
    int height = 0;
    int depth = 0;
    bool topRowFirst = false;
};

// Reads and checks the header field by field; false on any refused value or
// an end of file.
bool ReadHeader(InputFile& in, TgaHeader& header)
{
    const int idLength = in.Get();
    if (idLength < 0 || in.Get() != 0 || in.Get() != kTrueColourImage)
        return false;
    if (ReadWord(in) != 0 || ReadWord(in) != 0 || in.Get() != 0)
        return false; // colour map first entry, length, entry size
    if (ReadWord(in) != 0 || ReadWord(in) != 0)
        return false; // origin
    header.width = ReadWord(in);
    header.height = ReadWord(in);
    header.depth = in.Get();
    const int descriptor = in.Get();
    if (header.width < 0 || header.height < 0 || descriptor < 0)
        return false;
    if (DescriptorFor(header.depth) < 0 || (descriptor | kTopRowFirst) != DescriptorFor(header.depth))
        return false;
    header.topRowFirst = (descriptor & kTopRowFirst) != 0;
    // The ID field stands between the header and the pixels.
    return in.Skip(idLength);
}

bool ReverseRows(uint8_t* data, int64_t rowBytes, int height)
{
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(rowBytes)]);
    if (!row)
        return false;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = data + top * rowBytes;
        uint8_t* b = data + bottom * rowBytes;
        std::memcpy(row.get(), a, static_cast<size_t>(rowBytes));
        std::memcpy(a, b, static_cast<size_t>(rowBytes));
        std::memcpy(b, row.get(), static_cast<size_t>(rowBytes));
    }
    return true;
}

} // namespace

uint32_t* ReadTgaFile(const std::string& path, int& width, int& height, int& depth)
{
    InputFile in;
    TgaHeader header;
    if (!in.Open(path) || !ReadHeader(in, header))
        return nullptr;
    if (!FitsPictureBound(header.width, header.height))
        return nullptr;
    width = header.width;
    height = header.height;
    depth = header.depth;

    const int bytesPerPixel = header.depth / 8;
    const int64_t dataBytes = int64_t{header.width} * header.height * bytesPerPixel;
    // A file too short for its pixels is refused before anything is allocated,
    // so a hostile header cannot ask for gigabytes.
    if (dataBytes == 0 || dataBytes > in.Remaining())
        return nullptr;
    uint32_t* plane = NewColourPlane((dataBytes + 3) / 4);
    if (!plane)
        return nullptr;
    auto* bytes = reinterpret_cast<uint8_t*>(plane);
    if (header.depth == 32) {
        const int64_t count = int64_t{header.width} * header.height;
        for (int64_t i = 0; i < count; ++i) {
            uint8_t bgra[4];
            in.Read(bgra, 4);
            plane[i] = uint32_t{bgra[3]} << 24 | uint32_t{bgra[2]} << 16 | uint32_t{bgra[1]} << 8 | bgra[0];
        }
    } else if (header.depth == 24) {
        for (int64_t i = 0; i < dataBytes; i += 3) {
            uint8_t bgr[3];
            in.Read(bgr, 3);
            bytes[i] = bgr[2];
            bytes[i + 1] = bgr[1];
            bytes[i + 2] = bgr[0];
        }
    } else {
        in.Read(bytes, static_cast<size_t>(dataBytes));
    }
    // Bottom-first files are turned round so that the plane is always top first.
    if (in.Failed() ||
        (!header.topRowFirst && !ReverseRows(bytes, int64_t{header.width} * bytesPerPixel, header.height))) {
        DeletePlane(plane);
        return nullptr;
    }
    return plane;
}

int WriteTgaFile(const std::string& path, int width, int height, const uint32_t* pixels)
{
    if (!pixels || width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge)
        return -1;
    OutputFile out;
    if (!out.Open(path))
        return -1;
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
        const uint8_t bgra[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                                 static_cast<uint8_t>(p >> 24)};
        out.Write(bgra, 4);
    }
    return out.Commit();
}

int Picture::LoadTga(const std::string& name)
{
    Free();
    int depth = 0;
    pixels = ReadTgaFile(name, width, height, depth);
    if (!pixels)
        return -1;
    if (depth != 32) {
        // The buffer holds packed 16- or 24-bit pixels, not colour words: never
        // leave it where it would be read as a colour plane.
        DeletePlane(pixels);
        pixels = nullptr;
        return -1;
    }
    alphaIsOpacity = true;
    premultiplied = false;
    paletteSize = 0;
    hardAlpha = false;
    return 0;
}

int Picture::SaveTga(const std::string& name)
{
    return WriteTgaFile(name, width, height, pixels);
}
