#pragma once

#include "formats/stream/ByteSink.h"

#include <cstdint>

// Pieces of a level record that the PAC and PAA writers share.

// Writes a level's width and height; -1 (and nothing written) when an edge
// does not fit the 16-bit field.
int WriteLevelSize(ByteSink& out, int32_t width, int32_t height);

// Writes the 24-bit packed size and the packed bytes. -1 when packing failed or
// gave nothing, or when the size does not fit its field (nothing is written
// then); otherwise -1 exactly when out has failed.
int WritePackedLevel(ByteSink& out, const ByteBuffer& packed);

// The six zero bytes after the last level.
void WriteEndMarker(ByteSink& out);
