/*
 * Manages the planes a picture owns and the meaning of its alpha byte. New planes come in by way
 * of TakePlanes or AdoptMappedIndices, which release what they replace, and pointers are nulled
 * once their planes are gone, since the destructor runs Free again. UseTransparency and UseOpacity
 * flip the alpha bytes and alphaIsOpacity together, so a repeated call changes nothing.
 */
#include "picture/Picture.h"

#include "picture/Planes.h"
#include "base/Paths.h"

#include <new>

void Picture::Reset()
{
    indices = nullptr;
    pixels = nullptr;
    lookupCache = nullptr;
    std::vector<uint32_t>().swap(requiredColours);
    premultiplied = false;
    alphaIsOpacity = false;
    hardAlpha = false;
}

void Picture::Free()
{
    DeletePlane(indices);
    DeletePlane(pixels);
    indices = nullptr;
    pixels = nullptr;
    FreeLookupCache();
    // Swapping with an empty temporary gives up the list's memory too; clear() would keep its
    // capacity.
    std::vector<uint32_t>().swap(requiredColours);
}

// The old planes are released first, so neither new plane may be one the picture still holds.
void Picture::TakePlanes(uint8_t* newIndices, uint32_t* newPixels, int32_t newWidth, int32_t newHeight)
{
    DeletePlane(indices);
    DeletePlane(pixels);
    indices = newIndices;
    pixels = newPixels;
    width = newWidth;
    height = newHeight;
}

void Picture::Adopt(ColourPlane plane, int32_t newWidth, int32_t newHeight, AlphaConvention convention)
{
    TakePlanes(nullptr, plane.release(), newWidth, newHeight);
    alphaIsOpacity = convention.alphaIsOpacity;
    premultiplied = convention.premultiplied;
    hardAlpha = convention.hardAlpha;
}

void Picture::Adopt(IndexPlane plane, int32_t newWidth, int32_t newHeight, int32_t newPaletteSize)
{
    TakePlanes(plane.release(), nullptr, newWidth, newHeight);
    paletteSize = newPaletteSize;
    premultiplied = true;
    alphaIsOpacity = false;
}

IndexPlane Picture::TakeIndices()
{
    IndexPlane plane(indices);
    indices = nullptr;
    return plane;
}

void Picture::AdoptMappedIndices(IndexPlane plane)
{
    DeletePlane(indices);
    indices = plane.release();
}

// Cached cells hold indices into the palette they were looked up in, so they must not outlive a
// change of palette.
void Picture::FreeLookupCache()
{
    DeletePlane(lookupCache);
    lookupCache = nullptr;
}

int Picture::MakeTransparent()
{
    Free();
    pixels = NewColourPlane(64);
    // On failure the old planes are already gone, while width and height keep their former values.
    if (!pixels)
        return -1;
    width = height = 8;
    for (int i = 0; i < 64; ++i)
        pixels[i] = kTransparentBlack;
    premultiplied = true;
    alphaIsOpacity = false;
    hardAlpha = true;
    paletteSize = 0;
    return 0;
}

void Picture::InvertAlpha()
{
    if (!pixels)
        return;
    const int64_t n = PixelCount();
    // Turns alpha a into 255 - a, such as 0x40 into 0xBF, and leaves the colour bits alone.
    for (int64_t i = 0; i < n; ++i)
        pixels[i] ^= 0xFF000000u;
}

void Picture::UseTransparency()
{
    if (pixels && alphaIsOpacity) {
        InvertAlpha();
        alphaIsOpacity = false;
    }
}

void Picture::UseOpacity()
{
    if (!alphaIsOpacity) {
        InvertAlpha();
        alphaIsOpacity = true;
    }
}

void Picture::CollectPaletteColours(const Picture& source)
{
    for (int32_t i = 0; i < source.paletteSize; ++i) {
        const uint32_t colour = source.palette[i];
        bool present = false;
        for (size_t j = 0; j < requiredColours.size() && !present; ++j)
            present = requiredColours[j] == colour;
        if (present)
            continue;
        // A colour that finds no memory is left out, as the quantizer only
        // favours these colours.
        try {
            // With 64 of 64 entries used, this asks for room for 128.
            if (requiredColours.size() == requiredColours.capacity())
                requiredColours.reserve(requiredColours.size() + kRequiredColourStep);
            requiredColours.push_back(colour);
        } catch (const std::bad_alloc&) {
            // The colours gathered so far stay in the list.
            return;
        }
    }
}

bool IsTransparentName(const std::string& name)
{
    return EqualsIgnoringCase(name, "#transparent#");
}
