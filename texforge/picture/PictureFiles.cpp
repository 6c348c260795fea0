#include "picture/Picture.h"

#include "platform/Paths.h"

// Chooses the reader and writer by the file name's extension.

int Picture::Load(const std::string& name)
{
    Free();
    if (EqualsIgnoringCase(name, "#transparent#"))
        return MakeTransparent();
    const std::string extension = ExtensionOf(name);
    if (EqualsIgnoringCase(extension, ".gif"))
        return LoadGif(name);
    if (EqualsIgnoringCase(extension, ".pac"))
        return LoadPac(name);
    if (EqualsIgnoringCase(extension, ".tga"))
        return LoadTga(name);
    if (EqualsIgnoringCase(extension, ".paa"))
        return LoadPaa(name);
    return -1;
}

int Picture::Save(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    if (EqualsIgnoringCase(extension, ".tga")) {
        Expand();
        UseOpacity();
        return SaveTga(name);
    }
    if (EqualsIgnoringCase(extension, ".paa")) {
        Expand();
        return IsGrey() ? SavePaa88(name) : SavePaa4444(name);
    }
    return SavePac(name, true);
}
