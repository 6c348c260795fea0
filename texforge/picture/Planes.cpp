/*
 * Allocates and frees the planes, turning down a count that is not positive or would pass the byte
 * limit before any memory is requested.
 */
#include "picture/Planes.h"

#include <cstddef>
#include <new>

namespace {

// No plane may exceed 4 GiB, so that every byte offset fits in 32 bits.
constexpr int64_t kMaxPlaneBytes = int64_t{1} << 32;

} // namespace

uint32_t* NewColourPlane(int64_t count)
{
    // Dividing the limit, not multiplying the count, cannot overflow; 2^30 colour words still
    // pass.
    if (count <= 0 || count > kMaxPlaneBytes / 4)
        return nullptr;
    // The trailing parentheses zero the plane, and nothrow turns exhausted memory into null.
    return new (std::nothrow) uint32_t[static_cast<size_t>(count)]();
}

uint8_t* NewIndexPlane(int64_t count)
{
    if (count <= 0 || count > kMaxPlaneBytes)
        return nullptr;
    return new (std::nothrow) uint8_t[static_cast<size_t>(count)]();
}

uint16_t* NewWordPlane(int64_t count)
{
    if (count <= 0 || count > kMaxPlaneBytes / 2)
        return nullptr;
    return new (std::nothrow) uint16_t[static_cast<size_t>(count)]();
}

void DeletePlane(uint32_t* plane)
{
    delete[] plane;
}
void DeletePlane(uint8_t* plane)
{
    delete[] plane;
}
void DeletePlane(uint16_t* plane)
{
    delete[] plane;
}
