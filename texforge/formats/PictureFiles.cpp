#include "formats/PictureFiles.h"

#include "formats/engine/Paa.h"
#include "formats/engine/Pac.h"
#include "formats/interchange/Gif.h"
#include "formats/interchange/Jpeg.h"
#include "formats/interchange/Png.h"
#include "formats/interchange/Tga.h"
#include "formats/stream/InputFile.h"
#include "picture/Picture.h"
#include "platform/FailureReason.h"
#include "platform/Paths.h"

// Picture::Load and Picture::Save are declared with the picture but live here,
// above every format they choose from, so that the picture itself knows no
// file format.

namespace {

bool HasExtension(const std::string& name, const char* extension)
{
    return EqualsIgnoringCase(ExtensionOf(name), extension);
}

enum class PictureFormat { Unknown, Gif, Pac, Tga, Paa, Png, Jpeg };

// The format that name's extension chooses (letter case ignored).
PictureFormat FormatOf(const std::string& name)
{
    if (HasExtension(name, ".gif"))
        return PictureFormat::Gif;
    if (HasExtension(name, ".pac"))
        return PictureFormat::Pac;
    if (HasExtension(name, ".tga"))
        return PictureFormat::Tga;
    if (HasExtension(name, ".paa"))
        return PictureFormat::Paa;
    if (HasExtension(name, ".png"))
        return PictureFormat::Png;
    if (HasExtension(name, ".jpg") || HasExtension(name, ".jpeg"))
        return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

void RecordUnknownExtension(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    RecordFailure("not a picture texforge reads (%s)", extension.empty() ? "no extension" : extension.c_str());
}

} // namespace

int LoadPicture(Picture& picture, ByteSource& in, const std::string& name)
{
    switch (FormatOf(name)) {
    case PictureFormat::Gif:
        return LoadGif(picture, in, name);
    case PictureFormat::Pac:
        return LoadPac(picture, in);
    case PictureFormat::Tga:
        return LoadTga(picture, in);
    case PictureFormat::Paa:
        return LoadPaa(picture, in);
    case PictureFormat::Png:
        return LoadPng(picture, in);
    case PictureFormat::Jpeg:
        return LoadJpeg(picture, in);
    case PictureFormat::Unknown:
        break;
    }
    picture.Free();
    RecordUnknownExtension(name);
    return -1;
}

int Picture::Load(const std::string& name)
{
    Free();
    if (IsTransparentName(name))
        return MakeTransparent();
    if (FormatOf(name) == PictureFormat::Unknown) {
        RecordUnknownExtension(name);
        return -1;
    }
    InputFile in;
    in.Open(name); // a file that cannot be opened is a failed source, which its reader reports
    return LoadPicture(*this, in, name);
}

int Picture::Save(const std::string& name)
{
    switch (FormatOf(name)) {
    case PictureFormat::Tga:
        Expand();
        UseOpacity();
        return SaveTga(*this, name);
    case PictureFormat::Paa:
        Expand();
        return IsGrey() ? SavePaa88(*this, name) : SavePaa4444(*this, name);
    case PictureFormat::Png:
        // Holds the texels the TGA writer would write.
        Expand();
        UseOpacity();
        return SavePng(*this, name);
    default: // any other name is written as a PAC texture
        return SavePac(*this, name, true);
    }
}
