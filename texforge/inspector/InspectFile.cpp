#include "inspector/Inspection.h"

#include "platform/FailureReason.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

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
    if (!OpensAsRegularFile(path))
        facts.openFailure = FailureReason();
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
    else
        facts.damage = "not a .pac, .paa, .tga or .gif file";
    return facts;
}
