#pragma once

#include "formats/engine/EngineLayout.h"
#include "formats/stream/ByteSource.h"

#include <cstdint>

// Header sections that the PAC and PAA readers share. Each records the reason
// when it fails (base/Failure.h).

// What a tag section holds, for callers that look inside it.
struct TagSummary {
    int32_t count = 0;
    bool hasAverageColour = false;
    uint32_t averageColour = 0; // the first average-colour tag's colour word
};

// Skips the tag records at the current position, whatever their names, and
// leaves the position at the first byte after them. False when the file ends
// inside the section or a tag claims 2^31 bytes or more. When summary is given,
// it receives the tag count and the average colour.
bool SkipTagSection(ByteSource& in, TagSummary* summary = nullptr);

// Reads a PAA file's magic word, the layout of all its levels: kPaaMagic88 or
// kPaaMagic4444. Any other first word is no magic at all: such a file is
// 4:4:4:4 and its tags or palette start at the first byte, to which in is set
// back; false then, and when the read failed (which in tells).
bool ReadPaaMagic(ByteSource& in, int32_t& magic);

// Reads a palette record. The colours go to palette with alpha byte 0, or are
// skipped when palette is null. Returns the count, or -1 when the file ends or
// the count exceeds 256.
int32_t ReadPaletteRecord(ByteSource& in, uint32_t* palette);

// Read a level header at the current position: a PAC level's optional marker
// words, then (both formats) the edges and the packed size. False when the
// file ends inside it.
bool ReadPacLevelHeader(ByteSource& in, LevelHeader& level);
bool ReadPaaLevelHeader(ByteSource& in, LevelHeader& level);

// The edges of the first level of the PAC or PAA file in, read from its
// header past the magic word (PAA), the tags and the palette; false when the
// file ends or is damaged before them.
bool ReadPacExtent(ByteSource& in, int32_t& width, int32_t& height);
bool ReadPaaExtent(ByteSource& in, int32_t& width, int32_t& height);

// True when the level holds texels; a level of width or height 0 cannot be
// the first level of a picture.
bool LevelHasTexels(const LevelHeader& level);

// True when the rest of the file could hold packed data that unpacks to
// unpackedSize bytes, given the densest packing's bound: a level the file
// cannot back is refused before its plane is allocated.
bool FileCanBack(const ByteSource& in, int64_t unpackedSize, int64_t (*maxUnpackedSize)(int64_t));

// Records why unpacking a level failed: the file ended, or the data is damaged.
void RecordUnpackFailure(const ByteSource& in);
