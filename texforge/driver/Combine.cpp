#include "driver/Combine.h"

#include "driver/CombineTransition.h"
#include "driver/FailureReport.h"
#include "driver/Settings.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFiles.h"
#include "formats/engine/Pac.h"
#include "picture/Picture.h"
#include "base/Failure.h"
#include "platform/Output.h"
#include "platform/Platform.h"

#include <vector>

namespace {

// Loads a picture; on failure reports why on standard error.
bool LoadReporting(Picture& picture, const std::string& name)
{
    const FailureCapture load;
    if (LoadPicture(picture, name) >= 0)
        return true;
    ReportFailure(load.At(name));
    return false;
}

// Loads a mask or water texture; without a name the picture stays empty.
bool LoadOptional(Picture& picture, const std::string& name)
{
    return name.empty() || LoadReporting(picture, name);
}

// The bits every input file allows, since the transition shows them all; -1
// when no input is a file.
int SharedPermissionBits(const std::vector<std::string>& inputs)
{
    int bits = -1;
    for (const std::string& input : inputs) {
        const int inputBits = input.empty() ? -1 : QueryPath(input).permissionBits;
        if (inputBits >= 0)
            bits = bits < 0 ? inputBits : bits & inputBits;
    }
    return bits;
}

bool SameSize(const Picture& a, const Picture& b)
{
    return a.width == b.width && a.height == b.height;
}

} // namespace

int32_t CombineSources(const std::string& destination, const std::vector<std::string>& sources,
                       const Settings& settings)
{
    Picture mask, water;
    if (!LoadOptional(mask, settings.maskName) || !LoadOptional(water, settings.waterName))
        return -1;
    std::vector<std::string> inputs = sources;
    inputs.push_back(settings.maskName);
    inputs.push_back(settings.waterName);
    Settings limited = settings;
    limited.conversion.permissionBits = SharedPermissionBits(inputs);
    return CombineFiles(destination, sources[0], sources[1], sources[2], sources[3], mask, water, limited);
}

int32_t CombineFiles(const std::string& destination, const std::string& source1, const std::string& source2,
                     const std::string& source3, const std::string& source4, Picture& mask, Picture& water,
                     const Settings& settings)
{
    PrintOutput("%s=%s+%s+%s+%s\n", destination.c_str(), source1.c_str(), source2.c_str(), source3.c_str(),
                source4.c_str());
    Picture p1, p2, p3, p4;
    if (!LoadReporting(p1, source1) || !LoadReporting(p2, source2))
        return -1;
    {
        const FailureCapture load;
        const bool loaded3 = LoadPicture(p3, source3) >= 0;
        if (!loaded3 || LoadPicture(p4, source4) < 0) {
            PrintOutput("Cannot load %s,%s.\n", source1.c_str(), source2.c_str());
            ReportFailure(load.At(loaded3 ? source4 : source3));
            return -1;
        }
    }
    // Sources of different sizes cannot be blended; writing source 1 alone
    // would give a texture that is no transition at all.
    if (!SameSize(p1, p2) || !SameSize(p1, p3) || !SameSize(p1, p4)) {
        PrintOutput("Cannot combine %s: source sizes differ (%dx%d, %dx%d, %dx%d, %dx%d).\n", destination.c_str(),
                    p1.width, p1.height, p2.width, p2.height, p3.width, p3.height, p4.width, p4.height);
        Failure failure;
        failure.Record("the four sources differ in size");
        ReportFailure(failure.At(destination));
        return -1;
    }

    // The palette built when saving favours the colours of the sources' own
    // palettes and of the water.
    for (const Picture* source : {&p1, &p2, &p3, &p4})
        p1.CollectPaletteColours(*source);
    if (water.HasContent())
        p1.CollectPaletteColours(water);

    {
        const FailureCapture transition;
        if (!CombineTransition(p1, p2, p3, p4, mask, water, settings.xBorder, settings.yBorder)) {
            ReportFailure(transition.At(destination));
            return -1;
        }
    }
    ReduceToSizeLimit(p1, settings.sizeLimit);
    const FailureCapture save;
    if (SavePac(p1, destination, false, settings.conversion) < 0) {
        PrintOutput("Cannot save %s.\n", destination.c_str());
        ReportFailure(save.At(destination));
        return -1;
    }
    return 0;
}
