#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/Planes.h"
#include "platform/ImageCodecs.h"

class ByteSource;
class Picture;

// JPEG files, baseline and progressive, grey, colour and CMYK, read through
// the platform's codec. Every texel is opaque.

// A progressive file may hold at most this many scans: each scan can make the
// decoder pass over the whole picture again, so a small file of thousands of
// tiny scans would otherwise cost minutes.
constexpr int kMaxJpegScans = 500;

// What a walk over a JPEG file's markers finds, before any decoding: the
// size and components its frame header gives, the scans (counted up to one past
// kMaxJpegScans), whether the frame is progressive, and whether the file
// reaches its end-of-image marker. The rules that guard the decoder are
// judged on it, so every platform's codec is guarded alike.
struct JpegMarkers {
    uint32_t width = 0; // 0 while no frame header was found
    uint32_t height = 0;
    int components = 0;
    int scans = 0;
    bool progressive = false;
    bool complete = false;
};
JpegMarkers WalkJpegMarkers(const uint8_t* data, size_t size);

// Reads a JPEG file's picture from in as width x height opaque colour words
// 0xFF<<24 | R<<16 | G<<8 | B, rows top first; header receives what the
// file's header says. Null with the reason recorded.
ColourPlane ReadJpegFile(ByteSource& in, JpegHeader& header);

// Loads a JPEG file from in as the picture's colour plane, alpha as opacity.
int LoadJpeg(Picture& picture, ByteSource& in);
