#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "picture/Planes.h"

class ByteSource;
class Picture;

// What the PNG and JPEG readers share: both hand the whole file to the
// platform's codec and turn the samples it gives into a colour plane.

// The rest of a byte source, in one block. Null, with the reason recorded,
// when the source has failed or memory runs out.
struct WholeInput {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};
bool ReadWholeInput(ByteSource& in, WholeInput& whole);

// A 16-bit sample reduced to 8 bits, rounded to the nearest value.
inline uint8_t ReduceSample(uint16_t value)
{
    return static_cast<uint8_t>((uint32_t{value} * 255 + 32767) / 65535);
}

// Turns count texels of red, green, blue, alpha bytes, which fill the plane's
// own memory, into colour words A<<24 | R<<16 | G<<8 | B in place.
void RgbaBytesToWords(uint32_t* plane, int64_t count);

// The same for red, green, blue bytes in the first three quarters of the
// plane's memory; every texel becomes opaque.
void RgbBytesToWords(uint32_t* plane, int64_t count);

// A colour plane of width x height texels for the codec to fill; null, with
// the reason recorded, when memory runs out.
ColourPlane NewPicturePlane(uint32_t width, uint32_t height);

// Makes plane (null when the read failed) the picture's colour plane, with
// opacity in the alpha byte as every file reader gives it: 0, or -1.
int TakeColourPlane(Picture& picture, ColourPlane plane, uint32_t width, uint32_t height);
