#pragma once

#include <string>

class ByteSink;
class ByteSource;
class Picture;

// PAA textures: 16-bit pixels in one layout for the whole file (ARGB 4:4:4:4
// or alpha-grey 8:8), every mip level LZSS-packed.

// Loads the first, largest level as a colour plane with opacity in its alpha
// byte.
int LoadPaa(Picture& picture, ByteSource& in);

// Write the picture's colour plane in one layout and leave the picture at its
// smallest mip level. The Save functions write a file through the Write ones,
// which write the same bytes to any sink (memory included).
int SavePaa4444(Picture& picture, const std::string& name);
int SavePaa88(Picture& picture, const std::string& name);
int WritePaa4444(Picture& picture, ByteSink& out);
int WritePaa88(Picture& picture, ByteSink& out);
