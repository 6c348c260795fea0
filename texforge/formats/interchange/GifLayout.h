#pragma once

#include <cstdint>

// The bytes that introduce a GIF file's blocks and the flags of its packed
// bytes, shared by the reader and the walk that finds the largest image.
constexpr int32_t kExtensionIntroducer = 0x21;
constexpr int32_t kImageSeparator = 0x2C;
constexpr int32_t kTrailer = 0x3B;
constexpr int32_t kColourTableFlag = 0x80; // a colour table follows
constexpr int32_t kInterlacedFlag = 0x40;  // of an image descriptor

// The entries of the colour table that the low three bits of a packed byte announce.
constexpr int32_t GifColourTableSize(int32_t packed)
{
    return 2 << (packed & 7);
}
