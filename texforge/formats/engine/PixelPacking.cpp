#include "formats/engine/PixelPacking.h"

#include "picture/ColourWord.h"
#include "picture/Rounding.h"

namespace {

// A word as the file stores it, low byte first, whatever the host's order.
void StoreWord(uint16_t* at, uint16_t word)
{
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(at);
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
}

// The field whose widened byte (n * 17, as the reader gives it back) is
// nearest to the byte. A byte n * 17 packs to n, so a texture read and
// written again, or exported to TGA and converted back, keeps every field;
// rounding with (v + 8) >> 4 instead would read back brighter, up to 255
// for bytes from 232 on.
uint32_t PackedNibble(uint32_t value)
{
    return (value + 8) / 17;
}

// The 4:4:4:4 word of a colour, alpha in the top four bits.
uint16_t ToArgb4444(uint32_t colour)
{
    return static_cast<uint16_t>(PackedNibble(ChannelOf(colour, 24)) << 12 |
                                 PackedNibble(ChannelOf(colour, 16)) << 8 | PackedNibble(ChannelOf(colour, 8)) << 4 |
                                 PackedNibble(ChannelOf(colour, 0)));
}

uint16_t ToAlphaGrey88(uint32_t colour)
{
    // The weights do not add up to exactly 1 in binary, and the rescale factor
    // (1.0000000000000002) is part of the stored values: keep both, in double,
    // and round through float as the files have always been written.
    constexpr double kScale = 1.0 / (0.299 + 0.587 + 0.114);
    const double grey = 0.587 * ChannelOf(colour, 8) + 0.299 * ChannelOf(colour, 16) + 0.114 * ChannelOf(colour, 0);
    const uint32_t byte = RoundToByte(static_cast<float>(grey * kScale));
    return static_cast<uint16_t>(ChannelOf(colour, 24) << 8 | byte);
}

} // namespace

void PackArgb4444(uint16_t* words, const uint32_t* pixels, int32_t width, int32_t height)
{
    const int64_t count = int64_t{width} * height;
    for (int64_t i = 0; i < count; ++i)
        StoreWord(words + i, ToArgb4444(pixels[i]));
}

void ExpandArgb4444(uint32_t* pixels, const uint16_t* words, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t w = words[i];
        // Each field n widens to n * 17 (n repeated in both halves of the
        // byte): 15 is full intensity and full opacity, 0 stays 0.
        const uint32_t spread = (w & 0xF000) << 12 | (w & 0x0F00) << 8 | (w & 0x00F0) << 4 | (w & 0x000F);
        pixels[i] = spread * 17;
    }
}

void PackAlphaGrey88(uint16_t* words, const uint32_t* pixels, int32_t width, int32_t height)
{
    const int64_t count = int64_t{width} * height;
    for (int64_t i = 0; i < count; ++i)
        StoreWord(words + i, ToAlphaGrey88(pixels[i]));
}

void ExpandAlphaGrey88(uint32_t* pixels, const uint16_t* words, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t grey = words[i] & 0xFF;
        pixels[i] = static_cast<uint32_t>(words[i] >> 8) << 24 | grey << 16 | grey << 8 | grey;
    }
}
