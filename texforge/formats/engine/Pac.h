#pragma once

#include "formats/ConversionSettings.h"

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
// run-length packets; settings.bestPalettes picks the best palette and exact
// mapping for a picture without a palette (the file layout stays the same).
// SavePac writes a file through WritePac, which writes the same bytes to any
// sink (memory included).
int SavePac(Picture& picture, const std::string& name, bool compress,
            const ConversionSettings& settings = ConversionSettings());
int WritePac(Picture& picture, ByteSink& out, bool compress, const ConversionSettings& settings = ConversionSettings());
