#include "formats/PictureFiles.h"

#include "formats/PictureFormats.h"

#include "formats/engine/Paa.h"
#include "formats/engine/ReaderSections.h"
#include "formats/interchange/GifExtent.h"
#include "formats/interchange/Jpeg.h"
#include "formats/interchange/TgaHeader.h"
#include "formats/stream/LittleEndian.h"
#include "formats/stream/InputFile.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"
#include "picture/SizeBound.h"
#include "platform/FailureReason.h"
#include "platform/Paths.h"

#include <climits>

namespace {

void RecordUnknownExtension(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    RecordFailure("not a picture texforge reads (%s)", extension.empty() ? "no extension" : extension.c_str());
}

} // namespace

int LoadPicture(Picture& picture, ByteSource& in, const std::string& name)
{
    const PictureFormatInfo* const format = FormatOfName(name);
    if (format)
        return format->load(picture, in, name);
    picture.Free();
    RecordUnknownExtension(name);
    return -1;
}

int LoadPicture(Picture& picture, const std::string& name)
{
    picture.Free();
    if (IsTransparentName(name))
        return picture.MakeTransparent();
    if (!FormatOfName(name)) {
        RecordUnknownExtension(name);
        return -1;
    }
    InputFile in;
    in.Open(name); // a file that cannot be opened is a failed source, which its reader reports
    return LoadPicture(picture, in, name);
}

int WritePicture(Picture& picture, ByteSink& out, const std::string& name)
{
    // Any name of a format texforge does not write is written as a PAC texture.
    const PictureFormatInfo* format = FormatOfName(name);
    if (!format || !format->write)
        format = FormatOfName(kDefaultDestination);
    return format->write(picture, out);
}

int SavePicture(Picture& picture, const std::string& name)
{
    OutputFile out;
    out.Open(name); // a failure fails the stream, caught by the writer's first check
    if (WritePicture(picture, out, name) < 0)
        return -1;
    return out.Commit();
}

namespace {

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The first level's header of a PAC or PAA file, after the optional PAA magic
// word, the tags and the palette.
bool ReadEngineExtent(ByteSource& in, bool paa, int32_t& width, int32_t& height)
{
    int32_t magic = 0;
    if (paa)
        ReadPaaMagic(in, magic);
    LevelHeader level;
    if (in.Failed() || !SkipTagSection(in) || ReadPaletteRecord(in, nullptr) < 0 ||
        !(paa ? ReadPaaLevelHeader(in, level) : ReadPacLevelHeader(in, level)))
        return false;
    width = level.width;
    height = level.height;
    return true;
}

} // namespace

namespace {

// The edges the header of in gives, read by the format's own rules.
bool ReadHeaderExtent(PictureFormat format, ByteSource& in, int32_t& width, int32_t& height)
{
    switch (format) {
    case PictureFormat::Tga: {
        TgaHeader header;
        if (!ReadTgaHeader(in, header))
            return false;
        width = header.width;
        height = header.height;
        return true;
    }
    case PictureFormat::Gif:
        return ReadGifExtent(in, width, height);
    case PictureFormat::Pac:
    case PictureFormat::Paa:
        return ReadEngineExtent(in, format == PictureFormat::Paa, width, height);
    case PictureFormat::Png: {
        // The signature, then the IHDR chunk's length and type, then its
        // width and height, big-endian.
        uint8_t bytes[24];
        if (in.Read(bytes, sizeof bytes) != sizeof bytes)
            return false;
        const uint32_t pngWidth = ReadBigEndian32(bytes + 16);
        const uint32_t pngHeight = ReadBigEndian32(bytes + 20);
        if (pngWidth > INT32_MAX || pngHeight > INT32_MAX)
            return false;
        width = static_cast<int32_t>(pngWidth);
        height = static_cast<int32_t>(pngHeight);
        return true;
    }
    case PictureFormat::Jpeg:
        return ReadJpegExtent(in, width, height);
    }
    return false;
}

} // namespace

bool ReadPictureExtent(const std::string& name, int32_t& width, int32_t& height)
{
    const PictureFormatInfo* const format = FormatOfName(name);
    InputFile in;
    if (!format || !in.Open(name))
        return false;
    if (!ReadHeaderExtent(format->format, in, width, height)) {
        // The reader may still find a picture where the header walk found
        // none; it can be no larger than the largest picture allowed.
        width = kLargestPictureEdge;
        height = kLargestPictureEdge;
    }
    return true;
}
