#include "driver/FolderScan.h"

#include "driver/SizeLimits.h"
#include "driver/Settings.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

namespace {

bool scannedFileFailed = false;

} // namespace

std::string DestinationName(const std::string& source)
{
    const size_t namePart = FileNamePart(source);
    const size_t extension = namePart + ExtensionPart(source.substr(namePart));
    const std::string oldExtension = source.substr(extension);
    const bool trueColour = EqualsIgnoringCase(oldExtension, ".tga") || EqualsIgnoringCase(oldExtension, ".paa");
    return source.substr(0, extension) + (trueColour ? ".paa" : ".pac");
}

int32_t ConvertPath(const std::string& source)
{
    if (OpensAsRegularFile(source))
        return ConvertNamed(DestinationName(source), source, settings.sizeLimit);
    return 0;
}

bool AnyScannedFileFailed()
{
    return scannedFileFailed;
}
