#include "formats/PictureFiles.h"

#include "formats/PictureFormats.h"
#include "formats/stream/InputFile.h"
#include "formats/stream/OutputFile.h"
#include "picture/Picture.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"
#include "base/Paths.h"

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

int WritePicture(Picture& picture, ByteSink& out, const std::string& name, const ConversionSettings& settings)
{
    // Any name of a format texforge does not write is written as a PAC texture.
    const PictureFormatInfo* format = FormatOfName(name);
    if (!format || !format->write)
        format = FormatOfName(kDefaultDestination);
    return format->write(picture, out, settings);
}

int SavePicture(Picture& picture, const std::string& name, const ConversionSettings& settings, HeldCommits* held)
{
    return WriteDestination(
        name, settings.permissionBits, [&](ByteSink& out) { return WritePicture(picture, out, name, settings); }, held);
}

bool ReadPictureExtent(const std::string& name, int32_t& width, int32_t& height)
{
    const PictureFormatInfo* const format = FormatOfName(name);
    InputFile in;
    if (!format || !in.Open(name))
        return false;
    if (!format->readExtent(in, width, height)) {
        // The reader may still find a picture where the header walk found
        // none; it can be no larger than the largest picture allowed.
        width = kLargestPictureEdge;
        height = kLargestPictureEdge;
    }
    return true;
}
