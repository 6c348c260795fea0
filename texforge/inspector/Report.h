#pragma once

#include "inspector/Inspection.h"

#include <cstdio>
#include <vector>

// texinfo's output. Scripts read both forms: keep their texts, keys and order.

// A heading line for the file, then one line per level:
//   grass.pac: PAC palettised, palette 64, average colour 0xFF7F6A55, 7 levels
//     level 0: 256x256, 9315 bytes LZSS, unpacks, checksum holds
// and a last "  damaged: <reason>" line when the damage is outside the levels.
void PrintText(std::FILE* out, const FileFacts& facts);

// One JSON array holding an object per file.
void PrintJson(std::FILE* out, const std::vector<FileFacts>& files);

// "texinfo: <path>: <reason>" lines on err for each damage the file shows.
void PrintDamage(std::FILE* err, const FileFacts& facts);
