#pragma once

#include <cstdint>
#include <string>

// TGA files: every image type of the published format but the obsolete
// Huffman-coded ones is read; 32-bit uncompressed files are written.

// Reads the file's picture as width x height colour words A<<24 | R<<16 |
// G<<8 | B (A the opacity), rows top first. Returns a plane from NewColourPlane
// (the caller owns it), or null with the reason recorded.
uint32_t* ReadTgaFile(const std::string& path, int& width, int& height);

// Writes a 32-bit top-first TGA file: 0, or -1 when it cannot be written (an
// edge beyond 65535 included; the header fields cannot hold it).
int WriteTgaFile(const std::string& path, int width, int height, const uint32_t* pixels);
