/*
 * Holds picture sizes to the texel bound, both as declared and as aspect stretching would leave
 * them. A size that passes both checks goes on to the thread's admission.
 */
#include "picture/SizeBound.h"

#include "picture/PictureAdmission.h"
#include "base/Failure.h"

namespace {

static_assert(kMaxPictureTexels == int64_t{16384} * 16384, "the reason below names the bound");

bool WithinBound(int64_t width, int64_t height, const char* verb)
{
    // Division avoids overflowing the product. Empty sizes pass here and are left to the callers.
    if (width <= 0 || height <= 0 || width <= kMaxPictureTexels / height)
        return true;
    RecordFailure("the picture %s %lld x %lld texels, more than 16384 x 16384", verb, static_cast<long long>(width),
                  static_cast<long long>(height));
    return false;
}

} // namespace

bool FitsPictureBound(int64_t width, int64_t height)
{
    if (!WithinBound(width, height, "is"))
        return false;
    if (width <= 0 || height <= 0)
        return true;
    // The stretch of Picture::LimitAspect: height first, then width.
    const int64_t stretchedHeight = DoubledEdge(height, AspectMinimumEdge(width));
    // For 100 x 5, the height doubles to 20 to reach 12, and the width already exceeds its minimum
    // of 8.
    if (!WithinBound(DoubledEdge(width, AspectMinimumEdge(stretchedHeight)), stretchedHeight, "would grow to"))
        return false;
    // Comes last because it may wait, and a refused picture should not.
    AdmitPicture(width, height);
    return true;
}

bool CanGrowTo(int64_t width, int64_t height)
{
    return WithinBound(width, height, "would grow to");
}

int64_t DoubledEdge(int64_t edge, int64_t minimum)
{
    if (edge <= 0)
        return edge; // doubling never lengthens it; the doubling itself fails
    while (edge < minimum)
        edge *= 2;
    return edge;
}
