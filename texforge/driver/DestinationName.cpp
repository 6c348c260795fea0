/*
 * Replaces the extension of a source path by format or, when that is empty, by one chosen from the
 * old extension.
 */
#include "driver/DestinationName.h"

#include "platform/Paths.h"

std::string DestinationName(const std::string& source, const std::string& format)
{
    const size_t namePart = FileNamePart(source);
    // Searched for in the name alone, then shifted back: art/grass.tga gives 4 + 5 = 9, which
    // keeps art/grass.
    const size_t extension = namePart + ExtensionPart(source.substr(namePart));
    if (!format.empty())
        return source.substr(0, extension) + format;
    const std::string oldExtension = source.substr(extension);
    // Sources that carry alpha give PAA textures.
    const bool trueColour = EqualsIgnoringCase(oldExtension, ".tga") || EqualsIgnoringCase(oldExtension, ".paa") ||
                            EqualsIgnoringCase(oldExtension, ".png");
    return source.substr(0, extension) + (trueColour ? ".paa" : ".pac");
}
