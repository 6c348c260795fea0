#pragma once

#include "base/Failure.h"

#include <cstdint>

class Picture;

// The steps of converting a picture into a texture, the same wherever the
// bytes come from and go to: load, palette sort, aspect limit, reduction to a
// size limit, then the writer that the destination chooses.

// The two ends of one conversion: files by name for the converter, memory for
// the fuzz targets. Each returns 0, or -1 with the reason recorded
// (RecordFailure).
class PictureEnds {
public:
    // Loads the source into picture.
    virtual int Load(Picture& picture) = 0;
    // Writes picture as the destination, with the writer its name chooses.
    virtual int Save(Picture& picture) = 0;

protected:
    ~PictureEnds() = default;
};

enum class ConversionOutcome {
    Converted,
    SourceFailed,     // it could not be loaded, or not made into a texture
    DestinationFailed // it could not be written
};

struct ConversionResult {
    ConversionOutcome outcome = ConversionOutcome::Converted;
    // Why it failed: for a failed save, the save's reason alone.
    Failure failure;
};

// Converts with ends as above, reducing the picture until both edges are
// within limit. picture is left loaded, for its owner to free.
ConversionResult ConvertPicture(Picture& picture, PictureEnds& ends, int32_t limit);

// Halves the picture until both edges are within limit, or until it cannot be
// halved (an odd or small edge); a limit of 1 or less means no reduction.
void ReduceToSizeLimit(Picture& picture, int32_t limit);
