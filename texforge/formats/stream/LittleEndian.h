#pragma once

#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"

#include <cstdint>

// Little-endian integers on byte streams, shared by every reader and writer.

// The next 2, 3 or 4 bytes as a little-endian value; -1 when a byte could not
// be read (the source is then failed). ReadInt32 may legitimately return a
// negative value, so its callers judge success by the source's state.
int32_t ReadWord(ByteSource& in);
int32_t ReadInt24(ByteSource& in);
int32_t ReadInt32(ByteSource& in);

// Write the low 2, 3 or 4 bytes of value, low byte first.
void WriteWord(uint32_t value, ByteSink& out);
void WriteInt24(uint32_t value, ByteSink& out);
void WriteInt32(uint32_t value, ByteSink& out);
