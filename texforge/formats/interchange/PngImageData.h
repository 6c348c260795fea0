#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ImageCodecs.h"

// The codecs stop inflating a PNG's image data once the picture is complete
// and never look at what follows. A file whose data inflates past its picture
// is damaged (or made to hide something), so the converter inflates it once
// more on its own and refuses it, stopping one byte past the picture.

// Bytes the image data of a file with this header inflates to: each row of
// each interlace pass with its filter byte.
uint64_t PngImageDataSize(const PngHeader& header);

// True when the image data of the PNG file in data inflates to no more than
// PngImageDataSize; otherwise records why.
bool PngImageDataFits(const uint8_t* data, size_t size, const PngHeader& header);

// True when the chunks of the PNG file in data run up to its end chunk and
// its image data is long enough to inflate to the picture (deflate packs at
// most 1032 bytes into one); otherwise records why. Judged before any pixel
// memory is taken, and because some codecs make up the rest of a picture
// whose data is cut short.
bool PngChunksCanHold(const uint8_t* data, size_t size, const PngHeader& header);
