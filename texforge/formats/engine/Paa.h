#pragma once

#include "formats/ConversionSettings.h"

class ByteSink;
class ByteSource;
class Picture;

// PAA textures: 16-bit pixels in one layout for the whole file (ARGB 4:4:4:4
// or alpha-grey 8:8), every mip level LZSS-packed.

// Loads the first, largest level as a colour plane with opacity in its alpha
// byte.
int LoadPaa(Picture& picture, ByteSource& in);

// Write the picture's colour plane in one layout to any sink (a file through
// WriteDestination, or memory) and leave the picture at its smallest mip level.
int WritePaa4444(Picture& picture, ByteSink& out, const ConversionSettings& settings = ConversionSettings());
int WritePaa88(Picture& picture, ByteSink& out, const ConversionSettings& settings = ConversionSettings());
