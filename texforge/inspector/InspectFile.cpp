#include "inspector/Inspection.h"

#include "platform/FailureReason.h"
#include "platform/Paths.h"

bool FileFacts::Damaged() const
{
    if (!damage.empty())
        return true;
    for (const LevelFacts& level : levels) {
        if (!level.damage.empty())
            return true;
    }
    return false;
}

FileFacts InspectFile(const std::string& path)
{
    FileFacts facts;
    facts.path = path;
    ClearFailureReason();
    const std::string extension = ExtensionOf(path);
    if (EqualsIgnoringCase(extension, ".pac"))
        InspectPac(facts);
    else if (EqualsIgnoringCase(extension, ".paa"))
        InspectPaa(facts);
    else if (EqualsIgnoringCase(extension, ".tga"))
        InspectTga(facts);
    else if (EqualsIgnoringCase(extension, ".gif"))
        InspectGif(facts);
    else if (EqualsIgnoringCase(extension, ".png"))
        InspectPng(facts);
    else if (EqualsIgnoringCase(extension, ".jpg") || EqualsIgnoringCase(extension, ".jpeg"))
        InspectJpeg(facts);
    else
        facts.damage = "not a .pac, .paa, .tga, .gif, .png, .jpg or .jpeg file";
    return facts;
}
