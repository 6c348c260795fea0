#include "formats/PictureConversion.h"

#include "picture/Picture.h"
#include "base/Failure.h"
#include "quantizer/SortPalette.h"

ConversionResult ConvertPicture(Picture& picture, PictureEnds& ends, int32_t limit)
{
    ConversionResult result;
    {
        const FailureCapture source;
        bool failed = ends.Load(picture) < 0 || !picture.HasContent();
        if (failed)
            RecordFailure("cannot load");
        // A palette index outside the palette, or a picture that would grow
        // past the size bound: each records its reason.
        else
            failed = SortPalette(picture) < 0 || !picture.LimitAspect();
        if (failed) {
            result.outcome = ConversionOutcome::SourceFailed;
            result.failure = source.Result();
            return result;
        }
    }
    ReduceToSizeLimit(picture, limit);
    // What loading noted on the way is not the save's reason.
    const FailureCapture destination;
    if (ends.Save(picture) < 0) {
        RecordFailure("cannot write");
        result.outcome = ConversionOutcome::DestinationFailed;
        result.failure = destination.Result();
    }
    return result;
}

void ReduceToSizeLimit(Picture& picture, int32_t limit)
{
    if (limit <= 1)
        return;
    while ((picture.width > limit || picture.height > limit) && picture.HalveMip()) {
    }
}
