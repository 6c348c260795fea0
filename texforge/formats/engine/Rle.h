#pragma once

#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"

#include <cstddef>
#include <cstdint>

// Run-length packets of the terrain transition levels: a control byte c >= 0x80
// repeats the next byte (c & 0x7F) + 1 times; c < 0x80 copies the next c + 1
// bytes. There is no end code.

void RleEncode(ByteSink& out, const uint8_t* data, size_t size);

// Fills exactly size bytes of plane from in. Returns 0, or -1 when the input
// ends early or a packet would run past the end of the plane.
int RleDecode(ByteSource& in, uint8_t* plane, int64_t size);

// Upper bound of the bytes that packedSize bytes of packets can unpack to.
int64_t RleMaxUnpackedSize(int64_t packedSize);
