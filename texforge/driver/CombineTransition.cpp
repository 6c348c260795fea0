#include "driver/CombineTransition.h"

#include "picture/Picture.h"
#include "picture/Planes.h"
#include "base/Failure.h"
#include "platform/Output.h"

#include <cmath>

namespace {

constexpr float kByteScale = 1.0f / 255;

// Band weight of one column or row: 0 in the first band, 1 in the last, linear
// in between. Border fractions outside 0..0.5 are accepted, so the weight is
// clamped (a NaN counts as 0) to keep every blended byte defined.
float BandWeight(int32_t position, int32_t border, int32_t edge, float reciprocal)
{
    if (position < border)
        return 0;
    if (position > edge - border)
        return 1;
    const float weight = static_cast<float>(position - border) * reciprocal;
    if (std::isnan(weight) || weight < 0)
        return 0;
    return weight > 1 ? 1 : weight;
}

// Border width in texels: edge x fraction, truncated towards zero. Fractions
// outside the documented range are accepted, so the product is kept within
// -edge..edge (a NaN counts as 0) before it becomes an integer.
int32_t BorderWidth(int32_t edge, float fraction)
{
    const float product = static_cast<float>(edge) * fraction;
    if (std::isnan(product))
        return 0;
    const float limit = static_cast<float>(edge);
    return static_cast<int32_t>(product < -limit ? -limit : product > limit ? limit : product);
}

// A mask or water texture reaches the combined size only when its edges are
// the texture's edges times a power of two; any other size cannot be laid over.
bool FitsOver(const Picture& overlay, const Picture& texture, const char* what)
{
    if (!overlay.pixels || (overlay.width == texture.width && overlay.height == texture.height))
        return true;
    PrintOutput("%s size %dx%d cannot be fitted to the texture size %dx%d.\n", what, overlay.width, overlay.height,
                texture.width, texture.height);
    RecordFailure("%s size %dx%d cannot be fitted to the texture size %dx%d", what, overlay.width, overlay.height,
                  texture.width, texture.height);
    return false;
}

} // namespace

bool CombineTransition(Picture& source1, Picture& source2, Picture& source3, Picture& source4, Picture& mask,
                       Picture& water, float xBorder, float yBorder)
{
    for (Picture* picture : {&source1, &source2, &source3, &source4, &water, &mask}) {
        picture->Expand();
        picture->UseTransparency();
    }
    const int32_t width = source1.width;
    const int32_t height = source1.height;
    if (water.pixels)
        water.ResizeTo(width, height);
    if (mask.pixels)
        mask.ResizeTo(width, height);
    for (const Picture* source : {&source2, &source3, &source4}) {
        if (source->width != width || source->height != height)
            return false;
    }
    if (!source1.pixels || !source2.pixels || !source3.pixels || !source4.pixels)
        return false;
    if (!FitsOver(mask, source1, "Mask") || !FitsOver(water, source1, "Water"))
        return false;

    const int32_t xBand = BorderWidth(width, xBorder);
    const int32_t yBand = BorderWidth(height, yBorder);
    const float rx = static_cast<float>(1.0 / (width - 2 * xBand));
    const float ry = static_cast<float>(1.0 / (height - 2 * yBand));

    uint32_t* blended = NewColourPlane(source1.PixelCount());
    if (!blended) {
        RecordFailure("out of memory");
        return false;
    }
    const bool withWater = mask.pixels && water.pixels;
    for (int32_t y = 0; y < height; ++y) {
        const float fy = BandWeight(y, yBand, height, ry);
        for (int32_t x = 0; x < width; ++x) {
            const int64_t i = int64_t{y} * width + x;
            const float fx = BandWeight(x, xBand, width, rx);
            const uint32_t a = LerpColour(source1.pixels[i], source2.pixels[i], fx);
            const uint32_t b = LerpColour(source3.pixels[i], source4.pixels[i], fx);
            uint32_t c = LerpColour(a, b, fy);
            if (withWater) {
                const float m = static_cast<float>(mask.pixels[i] & 0xFF) * kByteScale;
                c = LerpColour(water.pixels[i], c, m);
            }
            blended[i] = c;
        }
    }
    AlphaConvention convention = source1.Convention();
    if (water.pixels && water.hardAlpha)
        convention.hardAlpha = true;
    source1.paletteSize = 0;
    source1.Adopt(ColourPlane(blended), width, height, convention);
    return true;
}
