/*
 * Describes pictures of four interchange formats by decoding each in full and keeping only the
 * facts. Each examiner starts a FailureCapture, names the format, runs the reader, and then either
 * records the damage and stops or adds a single level marked as unpacked. A picture that fails to
 * decode therefore has no levels, though what its header told may already be filled in.
 */
#include "inspector/Inspection.h"

#include "formats/interchange/Gif.h"
#include "formats/interchange/Jpeg.h"
#include "formats/interchange/Png.h"
#include "formats/interchange/Tga.h"
#include "formats/interchange/TgaHeader.h"
#include "formats/stream/ByteSource.h"
#include "base/Failure.h"

// TGA, GIF, PNG and JPEG pictures hold one image: one level, read by the
// converter's own readers, which also judge whether it is damaged.

namespace {

// The fallback keeps damage from staying empty when a reader fails without recording a reason,
// since an empty text counts as undamaged.
std::string ReasonOr(const FailureCapture& capture, const char* fallback)
{
    return capture.Recorded() ? capture.Reason() : fallback;
}

} // namespace

void InspectTga(FileFacts& facts, ByteSource& in)
{
    const FailureCapture reader;
    facts.format = "TGA";
    TgaHeader header;
    if (!ReadTgaHeader(in, header)) {
        facts.damage = ReasonOr(reader, "cannot be read as a TGA file");
        return;
    }
    facts.layout = std::string(TgaKindName(header.Kind())) + ", " + std::to_string(header.depth) + " bits per pixel";
    if (header.Kind() == TgaKind::ColourMapped)
        facts.paletteSize = header.mapLength;
    // Layout and palette size are set by now, so they are still reported when the texels turn out
    // to be damaged.
    int width = 0;
    int height = 0;
    // The reader reads the header again itself.
    in.Skip(-in.Position());
    if (!ReadTgaFile(in, width, height)) {
        facts.damage = ReasonOr(reader, "cannot be read as a TGA file");
        return;
    }
    // Raw data has its size worked out from the header, in 64 bits from the first factor on:
    // 256x256 at 3 bytes per pixel gives 196608. Run-length data keeps the default of -1.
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
    const FailureCapture reader;
    facts.format = "GIF";
    facts.layout = "palettised";
    GifImage image;
    // The path must already be in facts, as InspectBytes sees to. A picture without a colour map
    // counts as damaged even when the reader succeeds.
    if (ReadGif(image, in, facts.path) != 0 || !image.colourMap) {
        facts.damage = ReasonOr(reader, "cannot be read as a GIF picture");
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

namespace {

// Call this only after the whole picture was read, as it sets unpacks without a check. The packed
// size stays -1 and the checksum None.
void AddWholeLevel(FileFacts& facts, uint32_t width, uint32_t height, const char* coding)
{
    LevelFacts level;
    level.width = static_cast<int32_t>(width);
    level.height = static_cast<int32_t>(height);
    level.coding = coding;
    level.unpacks = true;
    facts.levels.push_back(level);
}

std::string PngLayout(const PngHeader& header)
{
    // Indexed by the PNG colour type, where 1 and 5 are not defined and stay blank. Type 6 with 8
    // bits, interlaced, gives "RGBA, 8 bits per sample, interlaced".
    static const char* const kTypes[] = {"grey", "", "RGB", "palette", "grey and alpha", "", "RGBA"};
    const char* type = header.colourType >= 0 && header.colourType <= 6 ? kTypes[header.colourType] : "";
    std::string layout = std::string(type) + ", " + std::to_string(header.bitDepth) + " bits per sample";
    return header.interlaced ? layout + ", interlaced" : layout;
}

} // namespace

void InspectPng(FileFacts& facts, ByteSource& in)
{
    const FailureCapture reader;
    facts.format = "PNG";
    PngHeader header;
    const bool read = ReadPngFile(in, header) != nullptr;
    // The header can be filled in although the read failed, so the layout is set before the result
    // is looked at; a width of 0 means there is nothing to describe.
    if (header.width > 0)
        facts.layout = PngLayout(header);
    if (!read) {
        facts.damage = ReasonOr(reader, "cannot be read as a PNG picture");
        return;
    }
    AddWholeLevel(facts, header.width, header.height, "deflate");
}

void InspectJpeg(FileFacts& facts, ByteSource& in)
{
    const FailureCapture reader;
    facts.format = "JPEG";
    JpegHeader header;
    const bool read = ReadJpegFile(in, header) != nullptr;
    if (header.width > 0) {
        static const char* const kComponents[] = {"", "grey", "", "colour", "CMYK"};
        // The range test keeps the index inside the table. The count is printed in any case, so 3
        // gives "colour, 3 components, baseline" for a picture that is not progressive.
        const char* kind = header.components >= 1 && header.components <= 4 ? kComponents[header.components] : "";
        facts.layout = std::string(kind) + ", " + std::to_string(header.components) + " components, " +
                       (header.progressive ? "progressive" : "baseline");
    }
    if (!read) {
        facts.damage = ReasonOr(reader, "cannot be read as a JPEG picture");
        return;
    }
    AddWholeLevel(facts, header.width, header.height, "DCT");
}
