#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/Planes.h"
#include "platform/ImageCodecs.h"

class ByteSource;
class Picture;

// JPEG files, baseline and progressive, grey, colour and CMYK, read through
// the platform's codec. Every texel is opaque.

// Reads only as far as the first scan's header of the JPEG file in, however
// many segments come before it, to give the picture's size: false when the
// frame header is not found there.
bool ReadJpegExtent(ByteSource& in, int32_t& width, int32_t& height);

// Reads a JPEG file's picture from in as width x height opaque colour words
// 0xFF<<24 | R<<16 | G<<8 | B, rows top first; header receives what the
// file's header says. Null with the reason recorded.
ColourPlane ReadJpegFile(ByteSource& in, JpegHeader& header);

// Loads a JPEG file from in as the picture's colour plane, alpha as opacity.
int LoadJpeg(Picture& picture, ByteSource& in);
