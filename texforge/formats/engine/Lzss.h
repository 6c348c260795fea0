#pragma once

#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"
#include "formats/stream/ReadResult.h"

#include <cstddef>
#include <cstdint>

// The LZSS coder of texture levels: a 4096-byte ring window, references of 3 to
// 18 bytes, and a trailing 32-bit sum of the unpacked bytes taken as signed
// bytes. The packed bytes depend on the encoder's exact match search, so it
// must not be "improved": files are compared byte for byte.

class ProducedBytes;
class SpareProcessors;

// Packs the bytes of in, up to size of them, as they become final, and appends
// the groups and the checksum to out: the level's encoder runs beside the
// code that produces the level, a few bytes behind it. Returns the number of
// bytes written, checksum included; 0, with nothing written, for a size of 0;
// -1 when not one byte came or out has failed (also, with the reason
// recorded, when memory ran out). Input that ends before size bytes packs
// what came. With spare, a large level is searched on some of the spare
// processors too, when there are any; the packed bytes are the same.
int64_t LzssEncode(ByteSink& out, ProducedBytes& in, int64_t size, SpareProcessors* spare = nullptr);

// LzssEncode of the size bytes at data, all final. The caller checks out's
// state.
void LzssPackBuffer(ByteSink& out, const void* data, size_t size, SpareProcessors* spare = nullptr);

// Unpacks exactly count bytes from in into plane (count bytes) and checks the
// checksum that follows them. Returns kReadDone (0), or a negative ReadResult:
// kReadFailed when the input ends early, kLzssOverrun when a reference would
// run past count (nothing is ever written past the plane) and
// kLzssChecksumMismatch when every byte was produced but the checksum differs;
// the last two record their reason. A count of 0 reads nothing.
int LzssDecode(uint8_t* plane, ByteSource& in, int64_t count);

// An upper bound of the bytes that packedSize bytes of stream can unpack to:
// readers refuse a level the rest of the file cannot possibly fill before
// allocating its plane.
int64_t LzssMaxUnpackedSize(int64_t packedSize);
