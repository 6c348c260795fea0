#include "inspector/Inspection.h"

#include "formats/interchange/Gif.h"
#include "formats/interchange/Tga.h"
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

void InspectTga(FileFacts& facts)
{
    facts.format = "TGA";
    facts.layout = "true colour";
    int width = 0;
    int height = 0;
    int depth = 0;
    uint32_t* plane = ReadTgaFile(facts.path, width, height, depth);
    if (!plane) {
        facts.damage = ReasonOr("cannot be read as an uncompressed true-colour TGA file");
        return;
    }
    DeletePlane(plane);
    facts.layout += ", " + std::to_string(depth) + " bits per pixel";
    LevelFacts level;
    level.width = width;
    level.height = height;
    level.packedSize = int64_t{width} * height * (depth / 8);
    level.coding = "raw";
    level.unpacks = true;
    facts.levels.push_back(level);
}

void InspectGif(FileFacts& facts)
{
    facts.format = "GIF";
    facts.layout = "palettised";
    GifImage image;
    if (ReadGif(image, facts.path) != 0 || !image.colourMap) {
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
