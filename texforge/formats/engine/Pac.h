#pragma once

#include <string>

class ByteSink;
class ByteSource;
class Picture;

// PAC textures: a palette shared by every mip level, each level 8-bit indices
// packed by LZSS (ordinary textures) or by run-length packets (terrain
// transitions).

// Loads the palette and the first, largest level as an index plane; the mip
// chain is rebuilt whenever the picture is written again.
int LoadPac(Picture& picture, ByteSource& in);

// Writes the picture as a PAC file: a picture without a palette gets one built
// and sorted first; every level is mapped to the palette and packed, and the
// picture is left at its smallest mip level. compress picks LZSS over
// run-length packets. SavePac writes a file through WritePac, which writes the
// same bytes to any sink (memory included).
int SavePac(Picture& picture, const std::string& name, bool compress);
// With best palettes on (the -best option), a picture without a palette gets
// BuildBestPalette's palette and exact nearest-colour mapping instead of the
// classic ones; the file layout stays the same. Off by default. Set it before
// conversions start: the writers only read it.
void SetBestPalettes(bool enabled);
int WritePac(Picture& picture, ByteSink& out, bool compress);
