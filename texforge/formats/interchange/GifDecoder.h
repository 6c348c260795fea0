#pragma once

#include "formats/interchange/Gif.h"

#include <cstdint>
#include <memory>

class ByteSource;

// The working state of one GIF read: the file, the row store and the LZW
// decoder of the image data.
class GifDecoder {
public:
    explicit GifDecoder(ByteSource& in) : in(in) {}
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // The next byte of the file, or -1 at its end. The end-of-file message is
    // printed the first time only: a file cut inside its colour table would
    // otherwise repeat it for every byte still missing.
    int32_t ReadGifByte();

    // Makes image (its rows allocated, colourCount set) the destination of the
    // decoded rows, stored in interlace order when interlaced is set. False
    // when the line buffer cannot be allocated.
    bool SetTarget(GifImage& image, bool interlaced);

    // Decodes the image data that follows an image descriptor into the target:
    // 0, -1 for data that ends before the image's last row, a pixel outside
    // the colour table or a corrupt code stream, kGifCodeSizeOutOfRange (-20)
    // for a code size outside 2..9.
    int32_t DecodeGifLzw(int32_t lineWidth);

private:
    static constexpr int32_t kMaxCodeWidth = 12;
    static constexpr int32_t kTableSize = 1 << kMaxCodeWidth;

    int32_t NextGifCode();
    int32_t Emit(uint16_t pixel);
    int32_t StoreGifRow(int32_t count);
    int32_t EndOfData();

    ByteSource& in;
    bool endReported = false;

    // Row store.
    GifImage* image = nullptr;
    bool interlaced = false;
    std::unique_ptr<uint16_t[]> line; // one row of codes before it is stored
    int32_t lineWidth = 0;
    int32_t linePosition = 0;
    int32_t rowSequence = 0; // rows stored so far

    // Code reader: the current data sub-block and the bits not yet used.
    int32_t codeWidth = 0;
    uint8_t block[255] = {};
    int32_t blockLength = 0;
    int32_t blockPosition = 0;
    uint32_t bitBuffer = 0;
    int32_t bitCount = 0;

    // String table and output stack. Pixels are kept as codes, not bytes, so
    // that a root code above 255 is caught by the colour check rather than
    // wrapped into a valid index.
    uint16_t suffix[kTableSize] = {};
    uint16_t prefix[kTableSize] = {};
    uint16_t stack[kTableSize] = {};
};
