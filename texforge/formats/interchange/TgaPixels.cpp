#include "formats/interchange/TgaPixels.h"

#include "formats/engine/Rle.h"
#include "formats/interchange/TgaHeader.h"
#include "formats/stream/ByteSource.h"
#include "base/Failure.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// A 5-bit field widened to 8 bits so that 31 gives 255, rounding down.
uint32_t Widen5(uint32_t value)
{
    return value * 255 / 31;
}

// A 5:5:5 word (red in bits 10-14, blue in 0-4). Bit 15 is the opacity only
// when the descriptor declares one alpha bit; otherwise it means nothing.
uint32_t Colour555(uint32_t word, bool attributeIsAlpha)
{
    const uint32_t alpha = !attributeIsAlpha || (word & 0x8000) ? kOpaque : 0;
    return alpha | Widen5(word >> 10 & 31) << 16 | Widen5(word >> 5 & 31) << 8 | Widen5(word & 31);
}

uint32_t Colour24(const uint8_t* p)
{
    return kOpaque | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

uint32_t Colour32(const uint8_t* p)
{
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// One colour-map entry or true-colour pixel of the given size in bits.
uint32_t ColourOf(const uint8_t* p, int bits, int alphaBits)
{
    switch (bits) {
    case 15:
    case 16:
        return Colour555(uint32_t{p[0]} | uint32_t{p[1]} << 8, alphaBits == 1);
    case 24:
        return Colour24(p);
    default:
        return Colour32(p);
    }
}

// The stored pixels lie packed at the end of the plane (pixelBytes each, no
// more than the 4 bytes of a colour word), so converting them front to back
// writes each colour word over bytes that have already been read.
uint8_t* StoredPixels(uint32_t* plane, int64_t count, int pixelBytes)
{
    return reinterpret_cast<uint8_t*>(plane) + count * (4 - pixelBytes);
}

template <typename Convert> void ConvertInPlace(uint32_t* plane, int64_t count, int pixelBytes, Convert convert)
{
    const uint8_t* stored = StoredPixels(plane, count, pixelBytes);
    for (int64_t i = 0; i < count; ++i, stored += pixelBytes)
        plane[i] = convert(stored);
}

bool MapIndices(uint32_t* plane, int64_t count, int indexBytes, const TgaColourMap& map)
{
    const uint8_t* stored = StoredPixels(plane, count, indexBytes);
    for (int64_t i = 0; i < count; ++i, stored += indexBytes) {
        const int index = indexBytes == 1 ? stored[0] : stored[0] | stored[1] << 8;
        const int entry = index - map.first;
        if (entry < 0 || entry >= map.length) {
            RecordFailure("colour index %d is outside the colour map (entries %d to %d)", index, map.first,
                          map.first + map.length - 1);
            return false;
        }
        plane[i] = map.entries[entry];
    }
    return true;
}

bool ConvertPixels(uint32_t* plane, int64_t count, const TgaHeader& header, const TgaColourMap& map)
{
    const int bytes = header.PixelBytes();
    const bool declaresAlpha = header.AlphaBits() != 0;
    switch (header.Kind()) {
    case TgaKind::ColourMapped:
        return MapIndices(plane, count, bytes, map);
    case TgaKind::Grey:
        if (header.depth == 8) {
            ConvertInPlace(plane, count, 1, [](const uint8_t* p) { return kOpaque | p[0] * 0x010101u; });
        } else { // a grey byte and an alpha byte
            ConvertInPlace(plane, count, 2, [declaresAlpha](const uint8_t* p) {
                return (declaresAlpha ? uint32_t{p[1]} << 24 : kOpaque) | p[0] * 0x010101u;
            });
        }
        return true;
    case TgaKind::TrueColour:
        break;
    }
    if (header.depth == 32) {
        ConvertInPlace(plane, count, 4, Colour32);
    } else if (header.depth == 24) {
        ConvertInPlace(plane, count, 3, Colour24);
    } else {
        const int alphaBits = header.AlphaBits();
        ConvertInPlace(plane, count, 2, [alphaBits](const uint8_t* p) { return ColourOf(p, 16, alphaBits); });
    }
    return true;
}

// Turns rows stored bottom first, and pixels stored right to left, into the
// plane's order.
void Orient(uint32_t* plane, const TgaHeader& header)
{
    const int64_t width = header.width;
    if (!header.TopRowFirst()) {
        for (int64_t top = 0, bottom = header.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(plane + top * width, plane + (top + 1) * width, plane + bottom * width);
    }
    if (header.RightToLeft()) {
        for (int64_t y = 0; y < header.height; ++y)
            std::reverse(plane + y * width, plane + (y + 1) * width);
    }
}

// Some writers store 32-bit colours with their alpha but declare no alpha
// bits; others declare none and leave the fourth byte 0. The byte is taken as
// the alpha unless it is 0 in every pixel, which would make the whole picture
// invisible: then the picture is opaque.
void MakeOpaqueWhenAlphaIsUnused(uint32_t* plane, int64_t count, const TgaHeader& header)
{
    const int colourBits = header.Kind() == TgaKind::ColourMapped ? header.mapEntrySize : header.depth;
    if (header.Kind() == TgaKind::Grey || colourBits != 32 || header.AlphaBits() != 0)
        return;
    if (std::any_of(plane, plane + count, [](uint32_t colour) { return (colour & kOpaque) != 0; }))
        return;
    for (int64_t i = 0; i < count; ++i)
        plane[i] |= kOpaque;
}

} // namespace

bool ReadTgaColourMap(ByteSource& in, const TgaHeader& header, TgaColourMap& map)
{
    const int64_t bytes = header.MapBytes();
    if (bytes > in.Remaining()) {
        RecordFailure("the file ends inside the colour map (byte %lld of %lld)", static_cast<long long>(in.Size()),
                      static_cast<long long>(in.Position() + bytes));
        return false;
    }
    if (header.Kind() != TgaKind::ColourMapped)
        return in.Skip(bytes);
    map.entries.reset(new (std::nothrow) uint32_t[static_cast<size_t>(header.mapLength)]);
    if (!map.entries) {
        RecordFailure("out of memory");
        return false;
    }
    map.first = header.mapFirst;
    map.length = header.mapLength;
    const size_t entryBytes = static_cast<size_t>(header.MapEntryBytes());
    for (int i = 0; i < map.length; ++i) {
        uint8_t entry[4];
        in.Read(entry, entryBytes);
        map.entries[i] = ColourOf(entry, header.mapEntrySize, header.AlphaBits());
    }
    return !in.Failed();
}

bool TgaFileCanHoldPixels(const ByteSource& in, const TgaHeader& header)
{
    const int64_t count = int64_t{header.width} * header.height;
    const int bytes = header.PixelBytes();
    const int64_t remaining = in.Remaining();
    if (!header.RunLength() && count * bytes > remaining) {
        RecordFailure("the file ends inside the pixel data (byte %lld of %lld)", static_cast<long long>(in.Size()),
                      static_cast<long long>(in.Position() + count * bytes));
        return false;
    }
    if (header.RunLength() && count > RleMaxUnpackedCount(remaining, bytes)) {
        RecordFailure("the file is too short for a %d x %d picture (%lld bytes of run-length data hold at most "
                      "%lld pixels)",
                      header.width, header.height, static_cast<long long>(remaining),
                      static_cast<long long>(RleMaxUnpackedCount(remaining, bytes)));
        return false;
    }
    return true;
}

bool ReadTgaPixels(ByteSource& in, const TgaHeader& header, const TgaColourMap& map, uint32_t* plane)
{
    const int64_t count = int64_t{header.width} * header.height;
    const int bytes = header.PixelBytes();
    uint8_t* stored = StoredPixels(plane, count, bytes);
    if (header.RunLength()) {
        if (RleDecodeElements(stored, in, count, bytes) < 0) {
            if (in.AtEnd())
                RecordFailure("the file ends inside the run-length pixel data (byte %lld)",
                              static_cast<long long>(in.Size()));
            else
                RecordFailure("a run-length packet runs past the end of the picture");
            return false;
        }
    } else {
        const int64_t start = in.Position();
        if (in.Read(stored, static_cast<size_t>(count * bytes)) != static_cast<size_t>(count * bytes)) {
            RecordFailure("the file ends inside the pixel data (byte %lld of %lld)", static_cast<long long>(in.Size()),
                          static_cast<long long>(start + count * bytes));
            return false;
        }
    }
    if (!ConvertPixels(plane, count, header, map))
        return false;
    Orient(plane, header);
    MakeOpaqueWhenAlphaIsUnused(plane, count, header);
    return true;
}
