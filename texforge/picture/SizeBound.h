#pragma once

#include <cstdint>

// The largest picture the converter works on: 2^28 texels, 16384 x 16384 or
// any other shape of that area (1 GiB as colour words). A picture beyond it is
// refused before anything is allocated for it: by every reader as soon as the
// header gives its size, and by the resampling before an edge is doubled. So a
// tiny hostile file can neither declare nor grow into gigabytes.
constexpr int64_t kMaxPictureTexels = int64_t{1} << 28;
// The edges of the largest square picture within the bound.
constexpr int32_t kLargestPictureEdge = 16384;

// True when a picture of width x height texels is within the bound, and so
// is the shape the converter's aspect limit stretches it to (the shorter edge
// doubled to an eighth of the longer): a source that could never be converted
// is refused from its header, not once it is loaded. Otherwise records why
// ("the picture is 65535 x 65535 texels, more than 16384 x 16384", "the
// picture would grow to 65535 x 8192 texels, ...").
// A picture that passes is then made known to the thread's admission
// (picture/PictureAdmission.h), which may wait until there is memory for it.
bool FitsPictureBound(int64_t width, int64_t height);

// The same for the size resampling would give a picture ("the picture would
// grow to 65535 x 8192 texels, ...").
bool CanGrowTo(int64_t width, int64_t height);

// The length an edge reaches by doubling until it is at least minimum.
int64_t DoubledEdge(int64_t edge, int64_t minimum);

// The shortest the aspect limit lets an edge be beside one of other texels:
// an eighth of it, and never under 8.
inline int64_t AspectMinimumEdge(int64_t other)
{
    return other / 8 > 8 ? other / 8 : 8;
}
