#include "driver/DestinationCheck.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cctype>

namespace {

// Picture formats that a destination's extension may name but texforge does
// not write.
const char* const kUnwrittenExtensions[] = {".jpg", ".jpeg", ".gif", ".bmp", ".psd", ".dds", ".tif", ".tiff", ".webp"};

// Extensions of the picture formats texforge reads; two names with the same
// one hold the same format.
const char* const kReadExtensions[] = {".tga", ".gif", ".paa", ".pac", ".png"};

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <size_t N> bool Listed(const std::string& extension, const char* const (&list)[N])
{
    return std::find(std::begin(list), std::end(list), extension) != std::end(list);
}

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

std::string DestinationRefusal(const std::string& destination, const std::vector<std::string>& sources, bool exists)
{
    const std::string extension = LowerCase(ExtensionOf(destination));
    if (Listed(extension, kUnwrittenExtensions))
        return "texforge does not write " + extension +
               " pictures; it writes PAA (.paa), TGA (.tga), PNG (.png) and PAC (.pac, or any other extension)";
    bool sameFormat = false;
    for (const std::string& source : sources)
        sameFormat = sameFormat || (Listed(extension, kReadExtensions) && LowerCase(ExtensionOf(source)) == extension);
    if (sameFormat && exists)
        return "is an existing " + UpperCase(extension.substr(1)) +
               " picture; to convert several files, quote the pattern (\"*" + extension + "\") or name the folder";
    return std::string();
}
