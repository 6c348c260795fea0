/*
 * Ties each picture format's extensions, reader, writer and header reader together in one constant
 * table, and finds a row by a file's extension. The small functions before the table give the
 * readers and writers the signatures its pointers need, dropping a name or settings the format has
 * no use for. Some writers first change the picture's texel form. Callers get pointers into the
 * static table, which stay valid and are not theirs to free.
 */
#include "formats/PictureFormats.h"

#include "formats/engine/Paa.h"
#include "formats/engine/Pac.h"
#include "formats/engine/ReaderSections.h"
#include "formats/interchange/Gif.h"
#include "formats/interchange/GifExtent.h"
#include "formats/interchange/Jpeg.h"
#include "formats/interchange/Png.h"
#include "formats/interchange/Tga.h"
#include "formats/interchange/TgaHeader.h"
#include "picture/Picture.h"
#include "base/Paths.h"

namespace {

int LoadTgaFile(Picture& picture, ByteSource& in, const std::string&)
{
    return LoadTga(picture, in);
}

int LoadPngFile(Picture& picture, ByteSource& in, const std::string&)
{
    return LoadPng(picture, in);
}

int LoadJpegFile(Picture& picture, ByteSource& in, const std::string&)
{
    return LoadJpeg(picture, in);
}

int LoadPacFile(Picture& picture, ByteSource& in, const std::string&)
{
    return LoadPac(picture, in);
}

int LoadPaaFile(Picture& picture, ByteSource& in, const std::string&)
{
    return LoadPaa(picture, in);
}

int WriteTgaFile(Picture& picture, ByteSink& out, const ConversionSettings&)
{
    picture.Expand();
    picture.UseOpacity();
    return WriteTga(picture, out);
}

// Holds the texels the TGA writer would write.
int WritePngFile(Picture& picture, ByteSink& out, const ConversionSettings&)
{
    picture.Expand();
    picture.UseOpacity();
    return WritePng(picture, out);
}

// The picture is handed over unexpanded, unlike in the other writers here, so a palette it already
// has reaches WritePac.
int WritePacFile(Picture& picture, ByteSink& out, const ConversionSettings& settings)
{
    return WritePac(picture, out, true, settings);
}

int WritePaaFile(Picture& picture, ByteSink& out, const ConversionSettings& settings)
{
    picture.Expand();
    // Greyness is asked of the expanded picture: grey goes to the 8:8 layout, anything else to
    // 4:4:4:4.
    return picture.IsGrey() ? WritePaa88(picture, out, settings) : WritePaa4444(picture, out, settings);
}

// Sources that carry alpha give PAA textures, others PAC.
const PictureFormatInfo kFormats[] = {
    {"TGA", {".tga", nullptr}, ".paa", 0, LoadTgaFile, WriteTgaFile, ReadTgaExtent},
    {"GIF", {".gif", nullptr}, ".pac", 1, LoadGif, nullptr, ReadGifExtent},
    {"PNG", {".png", nullptr}, ".paa", 2, LoadPngFile, WritePngFile, ReadPngExtent},
    {"JPEG", {".jpg", ".jpeg"}, ".pac", 3, LoadJpegFile, nullptr, ReadJpegExtent},
    {"PAC", {".pac", nullptr}, ".pac", 4, LoadPacFile, WritePacFile, ReadPacExtent},
    {"PAA", {".paa", nullptr}, ".paa", -1, LoadPaaFile, WritePaaFile, ReadPaaExtent},
};

} // namespace

const PictureFormatInfo* PictureFormats(size_t& count)
{
    // Taken from the array itself, so a row added to the table is counted without a change here.
    count = sizeof kFormats / sizeof kFormats[0];
    return kFormats;
}

const PictureFormatInfo* FormatOfName(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    for (const PictureFormatInfo& format : kFormats) {
        for (const char* candidate : format.extensions) {
            // The null check passes over the unused second name of most rows. For ".JPEG" the rows
            // before JPEG fail, then ".jpg" fails and ".jpeg" matches.
            if (candidate && EqualsIgnoringCase(extension, candidate))
                return &format;
        }
    }
    return nullptr;
}
