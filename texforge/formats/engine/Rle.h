#pragma once

#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"

#include <cstddef>
#include <cstdint>

// Run-length packets of the terrain transition levels: a control byte c >= 0x80
// repeats the next byte (c & 0x7F) + 1 times; c < 0x80 copies the next c + 1
// bytes. There is no end code. Run-length TGA images use the same packets with
// an element of one pixel (1 to 4 bytes) in place of the byte.

void RleEncode(ByteSink& out, const uint8_t* data, size_t size);

// Fills exactly size bytes of plane from in. Returns 0, or -1 when the input
// ends early or a packet would run past the end of the plane.
int RleDecode(uint8_t* plane, ByteSource& in, int64_t size);

// Fills exactly count elements of elementSize bytes each. Returns 0, or -1 when
// the input ends early (in is then at its end) or a packet would run past the
// last element. Packets may cross rows: they know nothing of them.
int RleDecodeElements(uint8_t* out, ByteSource& in, int64_t count, int elementSize);

// Upper bound of the bytes that packedSize bytes of packets can unpack to.
int64_t RleMaxUnpackedSize(int64_t packedSize);

// Upper bound of the elements of elementSize bytes that packedSize bytes of
// packets can unpack to.
int64_t RleMaxUnpackedCount(int64_t packedSize, int elementSize);
