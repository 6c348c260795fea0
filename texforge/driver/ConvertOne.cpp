/*
 * Converts one source into one destination on the calling thread and turns the outcome into 0 or
 * -1. ConvertPicture does the work through FileEnds, which ties its loading and saving to the two
 * paths. The sinks are put in place around it first, so they also cover what is printed and read
 * deeper down.
 */
#include "driver/ConvertOne.h"

#include "driver/FailureReport.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFiles.h"
#include "picture/Picture.h"
#include "picture/PictureAdmission.h"
#include "base/Failure.h"
#include "platform/Output.h"
#include "platform/Platform.h"

#include <new>

namespace {

// Holds references to the paths and settings, so these must outlive it; ConvertOneFile makes one
// on its stack for a single call.
class FileEnds final : public PictureEnds {
public:
    FileEnds(const std::string& destination, const std::string& source, const ConversionSettings& settings,
             HeldCommits* held)
        : destination(destination), source(source), settings(settings), held(held)
    {
    }

    int Load(Picture& picture) override { return LoadPicture(picture, source); }

    int Save(Picture& picture) override
    {
        // The texture is no more readable than the picture it shows.
        ConversionSettings limited = settings;
        limited.permissionBits = QueryPath(source).permissionBits;
        return SavePicture(picture, destination, limited, held);
    }

private:
    const std::string& destination;
    const std::string& source;
    const ConversionSettings& settings;
    HeldCommits* const held;
};

} // namespace

int32_t ConvertOneFile(const std::string& destination, const std::string& source, int32_t limit,
                       const ConversionSettings& settings, const ConversionSinks& sinks)
{
    // What is printed deep inside the conversion (a reader's messages) and
    // the size its reader finds reach the sinks through these scopes.
    const OutputHold held(sinks.output);
    const PictureAdmissionScope admitted(sinks.admission);
    // Printed before any work, so the source's line comes ahead of its reader's messages and of an
    // Error line.
    PrintOutput("%s\n", source.c_str());
    ConversionResult result;
    try {
        // Declared inside the try, so unwinding destroys the picture before the handler records
        // the failure.
        Picture picture;
        FileEnds ends(destination, source, settings, sinks.commits);
        result = ConvertPicture(picture, ends, limit);
    } catch (const std::bad_alloc&) {
        // The exception does not tell which end ran out, so a shortage while saving is reported
        // against the source too.
        result.outcome = ConversionOutcome::SourceFailed;
        result.failure = Failure();
        result.failure.Record("out of memory");
    }
    switch (result.outcome) {
    case ConversionOutcome::Converted:
        return 0;
    case ConversionOutcome::SourceFailed:
        ReportFailedConversion(destination, source, result.failure.At(source));
        return -1;
    case ConversionOutcome::DestinationFailed:
        ReportFailedConversion(destination, source, result.failure.At(destination));
        return -1;
    }
    // Reached only when outcome is none of the three values above, and counts as a failure.
    return -1;
}
