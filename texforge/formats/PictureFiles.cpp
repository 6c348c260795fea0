#include "formats/PictureFiles.h"

#include "formats/engine/Paa.h"
#include "formats/engine/Pac.h"
#include "formats/interchange/Gif.h"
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

bool IsPictureName(const std::string& name)
{
    return HasExtension(name, ".gif") || HasExtension(name, ".pac") || HasExtension(name, ".tga") ||
           HasExtension(name, ".paa");
}

void RecordUnknownExtension(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    RecordFailure("not a picture texforge reads (%s)", extension.empty() ? "no extension" : extension.c_str());
}

} // namespace

int LoadPicture(Picture& picture, ByteSource& in, const std::string& name)
{
    if (HasExtension(name, ".gif"))
        return LoadGif(picture, in, name);
    if (HasExtension(name, ".pac"))
        return LoadPac(picture, in);
    if (HasExtension(name, ".tga"))
        return LoadTga(picture, in);
    if (HasExtension(name, ".paa"))
        return LoadPaa(picture, in);
    picture.Free();
    RecordUnknownExtension(name);
    return -1;
}

int Picture::Load(const std::string& name)
{
    Free();
    if (IsTransparentName(name))
        return MakeTransparent();
    if (!IsPictureName(name)) {
        RecordUnknownExtension(name);
        return -1;
    }
    InputFile in;
    in.Open(name); // a file that cannot be opened is a failed source, which its reader reports
    return LoadPicture(*this, in, name);
}

int Picture::Save(const std::string& name)
{
    if (HasExtension(name, ".tga")) {
        Expand();
        UseOpacity();
        return SaveTga(*this, name);
    }
    if (HasExtension(name, ".paa")) {
        Expand();
        return IsGrey() ? SavePaa88(*this, name) : SavePaa4444(*this, name);
    }
    return SavePac(*this, name, true);
}
