#pragma once

#include <cstdint>
#include <string>

// Uncompressed true-colour TGA files (image type 2, no colour map).

// Reads the file's pixels, rows top first. Depth 32 gives one colour word
// A<<24 | R<<16 | G<<8 | B per pixel; depth 24 and 16 keep their 3 or 2 bytes
// per pixel packed in the buffer. Returns a plane from NewColourPlane (the
// caller owns it) or null for a missing file, a refused header, a file that
// ends early, or an empty image.
uint32_t* ReadTgaFile(const std::string& path, int& width, int& height, int& depth);

// Writes a 32-bit top-first TGA file: 0, or -1 when it cannot be written (an
// edge beyond 65535 included; the header fields cannot hold it).
int WriteTgaFile(const std::string& path, int width, int height, const uint32_t* pixels);
