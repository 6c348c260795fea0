#include "picture/Picture.h"

#include "picture/Planes.h"

// All resampling works on the colour plane by factors of two; every byte of a
// colour word (alpha included) is averaged alike. Each operation drops the
// index plane, which palette mapping rebuilds when a texture is written.

uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) +
                             ((d >> shift) & 0xFF);
        result |= ((sum + 2) >> 2) << shift;
    }
    return result;
}

uint32_t Average2(uint32_t a, uint32_t b)
{
    // Each halving drops its low bit, so this is not the rounded mean: two even
    // bytes v give v + 1. Masking keeps the halves from carrying between bytes.
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + 0x01010101u;
}

namespace {

// Swaps in a freshly built colour plane of the given size.
void TakePlane(Picture& picture, uint32_t* plane, int32_t newWidth, int32_t newHeight)
{
    DeletePlane(picture.pixels);
    DeletePlane(picture.indices);
    picture.indices = nullptr;
    picture.pixels = plane;
    picture.width = newWidth;
    picture.height = newHeight;
}

} // namespace

bool Picture::HalveMip()
{
    if (width <= 2 || height <= 2 || width % 2 != 0 || height % 2 != 0)
        return false;
    Expand();
    if (!pixels)
        return false;
    const int32_t w = width / 2, h = height / 2;
    uint32_t* plane = NewColourPlane(int64_t{w} * h);
    if (!plane)
        return false;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* top = pixels + int64_t{2 * y} * width;
        const uint32_t* bottom = top + width;
        uint32_t* out = plane + int64_t{y} * w;
        for (int32_t x = 0; x < w; ++x)
            out[x] = Average4(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
    }
    TakePlane(*this, plane, w, h);
    return true;
}

bool Picture::HalveWidth()
{
    if (width <= 2 || width % 2 != 0)
        return false;
    Expand();
    if (!pixels)
        return false;
    const int32_t w = width / 2;
    uint32_t* plane = NewColourPlane(int64_t{w} * height);
    if (!plane)
        return false;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + int64_t{y} * width;
        uint32_t* out = plane + int64_t{y} * w;
        for (int32_t x = 0; x < w; ++x)
            out[x] = Average2(row[2 * x], row[2 * x + 1]);
    }
    TakePlane(*this, plane, w, height);
    return true;
}

bool Picture::HalveHeight()
{
    if (height <= 2 || height % 2 != 0)
        return false;
    Expand();
    if (!pixels)
        return false;
    const int32_t h = height / 2;
    uint32_t* plane = NewColourPlane(int64_t{width} * h);
    if (!plane)
        return false;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* top = pixels + int64_t{2 * y} * width;
        const uint32_t* bottom = top + width;
        uint32_t* out = plane + int64_t{y} * width;
        for (int32_t x = 0; x < width; ++x)
            out[x] = Average2(top[x], bottom[x]);
    }
    TakePlane(*this, plane, width, h);
    return true;
}

bool Picture::DoubleWidth()
{
    Expand();
    if (!pixels || width <= 0 || width > INT32_MAX / 2)
        return false;
    const int32_t w = width * 2;
    uint32_t* plane = NewColourPlane(int64_t{w} * height);
    if (!plane)
        return false;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + int64_t{y} * width;
        uint32_t* out = plane + int64_t{y} * w;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t next = x + 1 < width ? row[x + 1] : row[x];
            out[2 * x] = row[x];
            out[2 * x + 1] = Average2(row[x], next);
        }
    }
    TakePlane(*this, plane, w, height);
    return true;
}

bool Picture::DoubleHeight()
{
    Expand();
    if (!pixels || height <= 0 || height > INT32_MAX / 2)
        return false;
    const int32_t h = height * 2;
    uint32_t* plane = NewColourPlane(int64_t{width} * h);
    if (!plane)
        return false;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + int64_t{y} * width;
        const uint32_t* next = y + 1 < height ? row + width : row;
        uint32_t* even = plane + int64_t{2 * y} * width;
        uint32_t* odd = even + width;
        for (int32_t x = 0; x < width; ++x) {
            even[x] = row[x];
            odd[x] = Average2(row[x], next[x]);
        }
    }
    TakePlane(*this, plane, width, h);
    return true;
}

bool Picture::LimitAspect()
{
    // Doubling a zero edge never makes it longer, so an empty picture is
    // refused here rather than looping.
    if (width <= 0 || height <= 0)
        return false;
    const int32_t minHeight = width / 8 > 8 ? width / 8 : 8;
    while (height < minHeight) {
        if (!DoubleHeight())
            return false;
    }
    const int32_t minWidth = height / 8 > 8 ? height / 8 : 8;
    while (width < minWidth) {
        if (!DoubleWidth())
            return false;
    }
    return true;
}

void Picture::ResizeTo(int32_t newWidth, int32_t newHeight)
{
    while (height < newHeight && DoubleHeight()) {
    }
    while (height > newHeight && HalveHeight()) {
    }
    while (width < newWidth && DoubleWidth()) {
    }
    while (width > newWidth && HalveWidth()) {
    }
}
