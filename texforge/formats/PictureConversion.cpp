#include "formats/PictureConversion.h"

#include "picture/Picture.h"
#include "base/FailureReason.h"
#include "quantizer/SortPalette.h"

ConversionOutcome ConvertPicture(Picture& picture, PictureEnds& ends, int32_t limit)
{
    if (ends.Load(picture) < 0 || !picture.HasContent()) {
        RecordFailure("cannot load");
        return ConversionOutcome::SourceFailed;
    }
    // A palette index outside the palette, or a picture that would grow past
    // the size bound: each records its reason.
    if (SortPalette(picture) < 0 || !picture.LimitAspect())
        return ConversionOutcome::SourceFailed;
    ReduceToSizeLimit(picture, limit);
    ClearFailureReason();
    if (ends.Save(picture) < 0) {
        RecordFailure("cannot write");
        return ConversionOutcome::DestinationFailed;
    }
    return ConversionOutcome::Converted;
}

void ReduceToSizeLimit(Picture& picture, int32_t limit)
{
    if (limit <= 1)
        return;
    while ((picture.width > limit || picture.height > limit) && picture.HalveMip()) {
    }
}
