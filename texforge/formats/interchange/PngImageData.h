#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ImageCodecs.h"

// The codecs stop inflating a PNG's image data once the picture is complete
// and never look at what follows: neither at the checksum of the last IDAT
// chunk or of IEND, nor at the zlib stream's own checksum. A damaged file
// could then convert with wrong texels. So the converter checks the chunks and
// inflates the image data once on its own, before any pixel memory is taken,
// the same on every platform.

// A big-endian 32-bit number, as PNG stores every number.
uint32_t ReadBigEndian32(const uint8_t* bytes);

// Bytes the image data of a file with this header inflates to: each row of
// each interlace pass with its filter byte.
uint64_t PngImageDataSize(const PngHeader& header);

// True when the image data of the PNG file in data is one whole zlib stream
// (its Adler-32 checksum matching) that inflates to exactly PngImageDataSize
// bytes; otherwise records why. Inflating stops one chunk past the picture.
bool PngImageDataFits(const uint8_t* data, size_t size, const PngHeader& header);

// True when the chunks of the PNG file in data run up to its end chunk, the
// checksum of every critical chunk (IEND included) matches, and its image data
// is long enough to inflate to the picture (deflate packs at most 1032 bytes
// into one); otherwise records why. Judged before any pixel
// memory is taken, and because some codecs make up the rest of a picture
// whose data is cut short.
bool PngChunksCanHold(const uint8_t* data, size_t size, const PngHeader& header);
