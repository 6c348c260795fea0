/*
 * Picks the examiner for a file by its name's extension alone and tells whether the facts show
 * damage. InspectFile opens the file and passes it to InspectBytes, which also takes bytes from
 * any other source.
 */
#include "inspector/Inspection.h"

#include "formats/PictureFormats.h"
#include "formats/stream/InputFile.h"
#include "base/Failure.h"
#include "base/Paths.h"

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

namespace {

// The format a name is examined as, by its extension; empty for none.
const char* FormatOf(const std::string& name)
{
    const PictureFormatInfo* const format = FormatOfName(name);
    return format ? format->name : "";
}

} // namespace

FileFacts InspectBytes(const std::string& name, ByteSource& in)
{
    FileFacts facts;
    facts.path = name;
    // A std::string, so that the comparisons below are of text and not of pointers.
    const std::string format = FormatOf(name);
    if (format == "PAC")
        InspectPac(facts, in);
    else if (format == "PAA")
        InspectPaa(facts, in);
    else if (format == "TGA")
        InspectTga(facts, in);
    else if (format == "GIF")
        InspectGif(facts, in);
    else if (format == "PNG")
        InspectPng(facts, in);
    else if (format == "JPEG")
        InspectJpeg(facts, in);
    else
        facts.damage = "not a .pac, .paa, .tga, .gif, .png, .jpg or .jpeg file";
    return facts;
}

FileFacts InspectFile(const std::string& path)
{
    InputFile in;
    const FailureCapture open;
    // The format is tested before Open: a name without one, such as notes.txt, goes on unopened,
    // and InspectBytes reports its extension without reading in. The other way round, a missing
    // notes.txt would be reported as unopenable.
    if (*FormatOf(path) == '\0' || in.Open(path))
        return InspectBytes(path, in);
    FileFacts facts;
    facts.path = path;
    facts.format = FormatOf(path);
    facts.damage = "cannot be opened";
    facts.openFailure = open.Reason();
    return facts;
}
