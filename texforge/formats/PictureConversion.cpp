#include "formats/PictureConversion.h"

#include "picture/Picture.h"
#include "base/Failure.h"
#include "quantizer/SortPalette.h"

ConversionResult ConvertPicture(Picture& picture, PictureEnds& ends, int32_t limit)
{
    {
        const FailureCapture source;
        const bool loaded = ends.Load(picture) >= 0 && picture.HasContent();
        if (!loaded)
            RecordFailure("cannot load");
        // A palette index outside the palette, or a picture that would grow
        // past the size bound: each records its reason.
        if (!loaded || SortPalette(picture) < 0 || !picture.LimitAspect())
            return {ConversionOutcome::SourceFailed, source.Result()};
    }
    ReduceToSizeLimit(picture, limit);
    // What loading noted on the way is not the save's reason.
    const FailureCapture destination;
    if (ends.Save(picture) < 0) {
        RecordFailure("cannot write");
        return {ConversionOutcome::DestinationFailed, destination.Result()};
    }
    return {};
}

void ReduceToSizeLimit(Picture& picture, int32_t limit)
{
    if (limit <= 1)
        return;
    while ((picture.width > limit || picture.height > limit) && picture.HalveMip()) {
    }
}
