#pragma once

#include "picture/Planes.h"

#include <cstdint>

class ByteSink;
class ByteSource;
class Picture;

// TGA files: every image type of the published format but the obsolete
// Huffman-coded ones is read; 32-bit uncompressed files are written.

// Reads a TGA file's picture from in as width x height colour words A<<24 |
// R<<16 | G<<8 | B (A the opacity), rows top first; null with the reason
// recorded.
ColourPlane ReadTgaFile(ByteSource& in, int& width, int& height);

// Loads a TGA file from in as the picture's colour plane, alpha as opacity.
int LoadTga(Picture& picture, ByteSource& in);

// Writes the picture's colour plane (opacity in the alpha byte) as a 32-bit
// top-first TGA file to out: 0, or -1 when it cannot be written (an edge
// beyond 65535 included; the header fields cannot hold it).
int WriteTga(const Picture& picture, ByteSink& out);
