#pragma once

#include <cstdint>

#include "picture/Planes.h"
#include "platform/ImageCodecs.h"

class ByteSink;
class ByteSource;
class Picture;

// PNG files: every colour type and bit depth, interlaced or not, read through
// the platform's codec; 8-bit RGB and RGBA files written. Colour-space chunks
// are ignored: texels are data, taken as they are stored.

// Reads a PNG file's picture from in as width x height colour words A<<24 |
// R<<16 | G<<8 | B (A the opacity), rows top first; header receives what the
// file's header says. Null with the reason recorded.
ColourPlane ReadPngFile(ByteSource& in, PngHeader& header);

// The edges the IHDR chunk of the PNG file in gives, read without the codec;
// false when the file is too short to hold them or they pass 2^31 - 1.
bool ReadPngExtent(ByteSource& in, int32_t& width, int32_t& height);

// Loads a PNG file from in as the picture's colour plane, alpha as opacity.
int LoadPng(Picture& picture, ByteSource& in);

// Writes the picture's colour plane (opacity in the alpha byte) as an 8-bit
// PNG file to out: RGB when every texel is opaque, else RGBA. 0, or -1 with
// the reason recorded.
int WritePng(const Picture& picture, ByteSink& out);
