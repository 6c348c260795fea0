#pragma once

#include "formats/stream/InputFile.h"

#include <cstdint>

// Header sections that the PAC and PAA readers share. Each records the reason
// when it fails (platform/FailureReason.h).

// Skips the tag records at the current position, whatever their names, and
// leaves the position at the first byte after them. False when the file ends
// inside the section or a tag claims 2^31 bytes or more.
bool SkipTagSection(InputFile& in);

// Reads a palette record. The colours go to palette with alpha byte 0, or are
// skipped when palette is null. Returns the count, or -1 when the file ends or
// the count exceeds 256.
int32_t ReadPaletteRecord(InputFile& in, uint32_t* palette);

// True when the rest of the file could hold packed data that unpacks to
// unpackedSize bytes, given the densest packing's bound: a level the file
// cannot back is refused before its plane is allocated.
bool FileCanBack(const InputFile& in, int64_t unpackedSize, int64_t (*maxUnpackedSize)(int64_t));

// Reads the first level's width, height and packed size (not used: the
// decoders run on the unpacked size). False when the file ends inside them or
// the level is empty.
bool ReadLevelSize(InputFile& in, int32_t& width, int32_t& height);

// Records why unpacking a level failed: the file ended, or the data is damaged.
void RecordUnpackFailure(const InputFile& in);
