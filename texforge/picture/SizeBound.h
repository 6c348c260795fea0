#pragma once

#include <cstdint>

// The largest picture the converter works on: 2^28 texels, 16384 x 16384 or
// any other shape of that area (1 GiB as colour words). A picture beyond it is
// refused before anything is allocated for it: by every reader as soon as the
// header gives its size, and by the resampling before an edge is doubled. So a
// tiny hostile file can neither declare nor grow into gigabytes.
constexpr int64_t kMaxPictureTexels = int64_t{1} << 28;

// True when a picture of width x height texels is within the bound; otherwise
// records why ("the picture is 65535 x 65535 texels, more than 16384 x 16384").
bool FitsPictureBound(int64_t width, int64_t height);

// The same for the size resampling would give a picture ("the picture would
// grow to 65535 x 8192 texels, ...").
bool CanGrowTo(int64_t width, int64_t height);
