/*
 * Judges a destination by its name, its sources' names and the caller's word on whether it exists,
 * and words the reason for a refusal. The test for an unwritten format comes first, so its reason
 * is the one given when both apply.
 */
#include "driver/DestinationCheck.h"

#include "formats/PictureFormats.h"
#include "base/Paths.h"

#include <algorithm>
#include <cctype>

namespace {

// Picture formats that a destination's extension may name, beside those of
// texforge's own table, which texforge does not write either.
const char* const kOtherPictureExtensions[] = {".bmp", ".psd", ".dds", ".tif", ".tiff", ".webp"};

// The lambda takes unsigned char because std::tolower is undefined for the negative values that a
// plain char may hold.
std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// extension must already be in lower case, since the list is compared exactly.
bool Unwritten(const std::string& destination, const std::string& extension)
{
    const PictureFormatInfo* const format = FormatOfName(destination);
    if (format)
        return format->write == nullptr;
    // An extension in neither the table nor this list, such as .xyz, is not refused here.
    return std::find(std::begin(kOtherPictureExtensions), std::end(kOtherPictureExtensions), extension) !=
           std::end(kOtherPictureExtensions);
}

} // namespace

std::string DestinationRefusal(const std::string& destination, const std::vector<std::string>& sources, bool exists)
{
    const std::string extension = LowerCase(ExtensionOf(destination));
    if (Unwritten(destination, extension))
        return "texforge does not write " + extension +
               " pictures; it writes PAA (.paa), TGA (.tga), PNG (.png) and PAC (.pac, or any other extension)";
    const PictureFormatInfo* const format = FormatOfName(destination);
    // Formats match by pointer. A destination without a known format never matches, even when a
    // source has none either.
    bool sameFormat = false;
    for (const std::string& source : sources)
        sameFormat = sameFormat || (format && FormatOfName(source) == format);
    if (sameFormat && exists)
        return std::string("is an existing ") + format->name +
               " picture; to convert several files, quote the pattern "
               "(\"*" +
               extension + "\") or name the folder";
    return std::string();
}
