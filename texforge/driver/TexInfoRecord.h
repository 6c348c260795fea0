#pragma once

#include "driver/TexInfoEntry.h"

#include <cstddef>
#include <cstdint>

class ByteSink;

// The 40-byte record of TexInfo.bin: the name field, then the unused int16,
// maxSize and the unused int32, little-endian.
constexpr size_t kTexInfoRecordSize = 40;

TexInfoEntry DecodeTexInfoRecord(const uint8_t (&record)[kTexInfoRecordSize]);

// Writes the entry as the 40 bytes DecodeTexInfoRecord reads back unchanged.
void WriteTexInfoRecord(const TexInfoEntry& entry, ByteSink& out);
