/*
 * Carries a coded picture from file bytes to a Picture: the input is read in one block, a plane is
 * allocated, its sample bytes become colour words in place, and the plane is moved into the
 * picture. The reading and allocating steps record why they fail; the final hand-over records
 * nothing and relies on the reason already given.
 */
#include "formats/interchange/CodedPicture.h"

#include "formats/stream/ByteSource.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "base/Failure.h"

#include <cstring>
#include <new>
#include <utility>

bool ReadWholeInput(ByteSource& in, WholeInput& whole)
{
    if (in.Failed()) {
        RecordFailure("cannot be read");
        return false;
    }
    const int64_t remaining = in.Remaining();
    if (remaining < 0 || static_cast<uint64_t>(remaining) > SIZE_MAX) {
        RecordFailure("the file is too large to read");
        return false;
    }
    whole.size = static_cast<size_t>(remaining);
    // An empty input still gets a one-byte block, with size 0.
    whole.bytes.reset(new (std::nothrow) uint8_t[whole.size > 0 ? whole.size : 1]);
    if (!whole.bytes) {
        RecordFailure("not enough memory to read the file");
        return false;
    }
    if (in.Read(whole.bytes.get(), whole.size) != whole.size || in.Failed()) {
        RecordFailure("the file cannot be read to its end");
        return false;
    }
    return true;
}

namespace {

uint32_t Word(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return alpha << 24 | red << 16 | green << 8 | blue;
}

} // namespace

void RgbaBytesToWords(uint32_t* plane, int64_t count)
{
    auto* bytes = reinterpret_cast<uint8_t*>(plane);
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* texel = bytes + 4 * i;
        // All four bytes are read before the store over them: 10 20 30 FF (hex) becomes 0xFF102030
        // on any host.
        plane[i] = Word(texel[3], texel[0], texel[1], texel[2]);
    }
}

void RgbBytesToWords(uint32_t* plane, int64_t count)
{
    // Backwards: texel i's bytes start at 3i, below the word 4i it becomes,
    // so every texel is read before a word overwrites it.
    auto* bytes = reinterpret_cast<uint8_t*>(plane);
    // Going forwards, word 0 would cover bytes 0 to 3 and destroy texel 1's red at byte 3.
    for (int64_t i = count - 1; i >= 0; --i) {
        const uint8_t* texel = bytes + 3 * i;
        plane[i] = Word(255, texel[0], texel[1], texel[2]);
    }
}

ColourPlane NewPicturePlane(uint32_t width, uint32_t height)
{
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    ColourPlane plane(NewColourPlane(int64_t{width} * height));
    if (!plane)
        RecordFailure("not enough memory for a %u x %u picture", width, height);
    return plane;
}

int TakeColourPlane(Picture& picture, ColourPlane plane, uint32_t width, uint32_t height)
{
    // The old contents go even when plane is null, so a failed load leaves no earlier picture
    // behind.
    picture.Free();
    if (!plane)
        return -1;
    // A count of 0 makes WritePac build a palette.
    picture.paletteSize = 0;
    picture.Adopt(std::move(plane), static_cast<int32_t>(width), static_cast<int32_t>(height), kLoadedOpacity);
    return 0;
}
