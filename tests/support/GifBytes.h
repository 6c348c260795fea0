#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// GIF files built byte by byte for the tests, independently of the reader.

// Cuts data into sub-blocks of at most 255 bytes and closes them with the
// empty block.
std::vector<uint8_t> SubBlocks(const std::vector<uint8_t>& data);

// Packs LZW codes the way a GIF encoder does: least significant bit first, the
// code width following the table the decoder builds (it grows when the next
// free slot reaches 2^width, up to 12 bits, and restarts at each clear code),
// cut into data sub-blocks and closed by the zero-length block.
std::vector<uint8_t> PackGifCodes(int codeSize, const std::vector<int>& codes);

// A GIF89a file of one image: a global table of colourCount (a power of two)
// grey entries i, i, i; then the image descriptor with imagePacked; then the
// code-size byte and the packed codes; then the trailer.
std::vector<uint8_t> MakeGif(int width, int height, int colourCount, int codeSize, const std::vector<int>& codes,
                             uint8_t imagePacked = 0);

// The same file with the image data given as it is stored: sub-blocks and
// their closing empty block.
std::vector<uint8_t> MakeGifWithData(int width, int height, int colourCount, int codeSize,
                                     const std::vector<uint8_t>& blocks, uint8_t imagePacked = 0);

// A GIF89a of one colour (a four-entry grey table), width x height texels of
// index 0 that the file really holds: every texel is a literal 3-bit code, with
// a clear code after each pair so that the codes never widen.
std::vector<uint8_t> MakeFlatGif(int width, int height);

// A four-colour GIF89a whose image declares width x height and is followed by
// dataBytes of image data (zero codes in full sub-blocks) and the trailer.
std::vector<uint8_t> MakeDeclaredGif(int width, int height, size_t dataBytes);
