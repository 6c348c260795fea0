/*
 * Builds pictures from plain vectors or a colour function and reads them back as vectors. The
 * builders free the old contents, set the size, allocate the plane that size needs and fill it.
 * Wrong counts and failed allocations throw, so a faulty test setup stops there and is not
 * mistaken for a result of the code under test. Palette and index plane are set by separate calls
 * and are not checked against each other.
 */
#include "PictureSupport.h"

#include "formats/PictureFiles.h"
#include "formats/stream/ByteSource.h"
#include "picture/Picture.h"
#include "picture/Planes.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Frees the picture and gives it an empty colour plane of width x height.
void NewColourPicture(Picture& picture, int32_t width, int32_t height, Alpha alpha)
{
    picture.Free();
    picture.width = width;
    picture.height = height;
    // The plane is sized from the width and height, so both must be set first.
    picture.pixels = NewColourPlane(picture.PixelCount());
    if (!picture.pixels)
        throw std::runtime_error("no colour plane for a test picture of " + std::to_string(width) + " x " +
                                 std::to_string(height));
    // Transparency is the case where both flags are off.
    picture.alphaIsOpacity = alpha == Alpha::Opacity;
    picture.premultiplied = alpha == Alpha::Premultiplied;
}

// Must run before a vector is copied into a plane: a longer vector would write past its end, and a
// shorter one would leave texels unset.
void CheckCount(const Picture& picture, size_t count)
{
    if (static_cast<int64_t>(count) != picture.PixelCount())
        throw std::invalid_argument(std::to_string(count) + " texels given for a test picture of " +
                                    std::to_string(picture.width) + " x " + std::to_string(picture.height));
}

} // namespace

int LoadBytes(Picture& picture, const std::vector<uint8_t>& bytes, const std::string& name)
{
    MemorySource in(bytes.data(), bytes.size());
    return LoadPicture(picture, in, name);
}

void SetPixels(Picture& picture, int32_t width, int32_t height, const std::vector<uint32_t>& words, Alpha alpha)
{
    NewColourPicture(picture, width, height, alpha);
    // A mismatch throws with the new plane already in place but unfilled, so the picture should
    // not be used after that.
    CheckCount(picture, words.size());
    std::copy(words.begin(), words.end(), picture.pixels);
}

void PaintPixels(Picture& picture, int32_t width, int32_t height, const std::function<uint32_t(int x, int y)>& colour,
                 Alpha alpha)
{
    NewColourPicture(picture, width, height, alpha);
    uint32_t* texel = picture.pixels;
    // The plane is filled through one running pointer, so this loop order is what puts texel x, y
    // at y * width + x.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *texel++ = colour(x, y);
}

void SetIndices(Picture& picture, int32_t width, int32_t height, const std::vector<uint8_t>& indices)
{
    picture.Free();
    picture.width = width;
    picture.height = height;
    // Only the count is checked, not the values. SortPaletteTest relies on that to store index 3
    // beside a palette of three entries.
    CheckCount(picture, indices.size());
    picture.indices = NewIndexPlane(picture.PixelCount());
    if (!picture.indices)
        throw std::runtime_error("no index plane for a test picture of " + std::to_string(width) + " x " +
                                 std::to_string(height));
    std::copy(indices.begin(), indices.end(), picture.indices);
}

void SetPalette(Picture& picture, const std::vector<uint32_t>& entries)
{
    // Checked before the copy, which would otherwise run past the picture's palette array.
    if (entries.size() > 256)
        throw std::invalid_argument("a palette holds at most 256 entries");
    // Entries beyond the new ones keep their old values in the array; paletteSize is what puts
    // them out of use.
    std::copy(entries.begin(), entries.end(), picture.palette);
    picture.paletteSize = static_cast<int32_t>(entries.size());
    picture.FreeLookupCache();
}

std::vector<uint32_t> PaletteOf(const Picture& picture)
{
    // A negative size counts as an empty palette, since the end pointer would otherwise lie before
    // the start.
    return std::vector<uint32_t>(picture.palette, picture.palette + std::max(picture.paletteSize, 0));
}

std::vector<uint8_t> IndicesOf(const Picture& picture)
{
    if (!picture.indices)
        return {};
    return std::vector<uint8_t>(picture.indices, picture.indices + picture.PixelCount());
}

std::vector<uint32_t> PixelsOf(const Picture& picture)
{
    if (!picture.pixels)
        return {};
    return std::vector<uint32_t>(picture.pixels, picture.pixels + picture.PixelCount());
}
