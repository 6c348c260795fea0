/*
 * Load empties the picture before it picks a reader, so a failed load loses the earlier image,
 * while Save may convert the picture it writes.
 */
#include "picture/Picture.h"

#include "platform/FailureReason.h"
#include "platform/Paths.h"

// Chooses the reader and writer by the file name's extension.

bool IsTransparentName(const std::string& name)
{
    return EqualsIgnoringCase(name, "#transparent#");
}

int Picture::Load(const std::string& name)
{
    Free();
    if (IsTransparentName(name))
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
    RecordFailure("not a picture texforge reads (%s)", extension.empty() ? "no extension" : extension.c_str());
    return -1;
}

int Picture::Save(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    if (EqualsIgnoringCase(extension, ".tga")) {
        // Expand clears alphaIsOpacity when it builds the colour plane, so it has to run before
        // UseOpacity.
        Expand();
        UseOpacity();
        return SaveTga(name);
    }
    if (EqualsIgnoringCase(extension, ".paa")) {
        // IsGrey answers true when there is no colour plane, so its answer counts only after
        // Expand.
        Expand();
        return IsGrey() ? SavePaa88(name) : SavePaa4444(name);
    }
    // Any other extension, even none, is written by SavePac rather than refused.
    return SavePac(name, true);
}
