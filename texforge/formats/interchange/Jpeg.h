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

// What decoding a file of fileSize bytes may cost, in blocks of all its scans
// together: every block of every scan is a pass of the decoder, even for a
// scan of no data. A file beyond it is refused before it is decoded.
uint64_t JpegScanBlockBudget(uint64_t fileSize);

// Reads a JPEG file's picture from in as width x height opaque colour words
// 0xFF<<24 | R<<16 | G<<8 | B, rows top first; header receives what the
// file's header says. Null with the reason recorded.
ColourPlane ReadJpegFile(ByteSource& in, JpegHeader& header);

// Loads a JPEG file from in as the picture's colour plane, alpha as opacity.
int LoadJpeg(Picture& picture, ByteSource& in);
