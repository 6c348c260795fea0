/*
 * Both checks share one test and differ only in the verb of the recorded reason.
 */
#include "picture/SizeBound.h"

#include "platform/FailureReason.h"

namespace {

static_assert(kMaxPictureTexels == int64_t{16384} * 16384, "the reason below names the bound");

bool WithinBound(int64_t width, int64_t height, const char* verb)
{
    // Dividing avoids overflow in width * height: at height 8192 the widest allowed is 32768.
    // Empty or negative sizes pass; NewColourPlane refuses them.
    if (width <= 0 || height <= 0 || width <= kMaxPictureTexels / height)
        return true;
    RecordFailure("the picture %s %lld x %lld texels, more than 16384 x 16384", verb, static_cast<long long>(width),
                  static_cast<long long>(height));
    return false;
}

} // namespace

bool FitsPictureBound(int64_t width, int64_t height)
{
    return WithinBound(width, height, "is");
}

bool CanGrowTo(int64_t width, int64_t height)
{
    return WithinBound(width, height, "would grow to");
}
