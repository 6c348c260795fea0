#include "inspector/Inspection.h"

#include "formats/interchange/Gif.h"
#include "formats/interchange/Tga.h"
#include "formats/interchange/TgaHeader.h"
#include "formats/stream/ByteSource.h"
#include "picture/Planes.h"
#include "platform/FailureReason.h"

// TGA and GIF pictures hold one image: one level, read by the converter's own
// readers, which also judge whether it is damaged.

namespace {

std::string ReasonOr(const char* fallback)
{
    return FailureReason().empty() ? fallback : FailureReason();
}

} // namespace

void InspectTga(FileFacts& facts, ByteSource& in)
{
    facts.format = "TGA";
    TgaHeader header;
    if (!ReadTgaHeader(in, header)) {
        facts.damage = ReasonOr("cannot be read as a TGA file");
        return;
    }
    static const char* const kKinds[] = {"", "colour-mapped", "true colour", "grey"};
    facts.layout =
        std::string(kKinds[static_cast<int>(header.Kind())]) + ", " + std::to_string(header.depth) + " bits per pixel";
    if (header.Kind() == TgaKind::ColourMapped)
        facts.paletteSize = header.mapLength;
    int width = 0;
    int height = 0;
    // The reader reads the header again itself.
    in.Skip(-in.Position());
    uint32_t* plane = ReadTgaFile(in, width, height);
    if (!plane) {
        facts.damage = ReasonOr("cannot be read as a TGA file");
        return;
    }
    DeletePlane(plane);
    LevelFacts level;
    level.width = width;
    level.height = height;
    // Run-length data states no size of its own.
    if (!header.RunLength())
        level.packedSize = int64_t{width} * height * header.PixelBytes();
    level.coding = header.RunLength() ? "RLE" : "raw";
    level.unpacks = true;
    facts.levels.push_back(level);
}

void InspectGif(FileFacts& facts, ByteSource& in)
{
    facts.format = "GIF";
    facts.layout = "palettised";
    GifImage image;
    if (ReadGif(image, in, facts.path) != 0 || !image.colourMap) {
        facts.damage = ReasonOr("cannot be read as a GIF picture");
        return;
    }
    facts.paletteSize = image.colourCount;
    LevelFacts level;
    level.width = image.width;
    level.height = image.height;
    level.coding = "LZW";
    level.unpacks = true;
    facts.levels.push_back(level);
}
