/*
 * Assembles small GIF files from LZW codes or from ready-made data blocks. MakeGif packs its codes
 * with PackGifCodes, which cuts them up with SubBlocks, and MakeGifWithData puts the header, grey
 * table and image descriptor around the result. MakeFlatGif and MakeDeclaredGif build on these
 * with a fixed code size of 2. The declared size is not compared with the data, so a file can
 * promise more texels than it holds.
 */
#include "GifBytes.h"

#include <algorithm>
#include <cstddef>

std::vector<uint8_t> SubBlocks(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> blocks;
    // 600 bytes become blocks of 255, 255 and 90; empty data gives just the closing zero.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = std::min<size_t>(255, data.size() - at);
        blocks.push_back(static_cast<uint8_t>(length));
        blocks.insert(blocks.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    blocks.push_back(0);
    return blocks;
}

std::vector<uint8_t> PackGifCodes(int codeSize, const std::vector<int>& codes)
{
    const int clearCode = 1 << codeSize;
    const int firstFree = clearCode + 2;
    int width = codeSize + 1;
    int slot = firstFree;
    // The first code after a clear adds no table entry in the decoder, so it must not advance the
    // slot.
    bool afterClear = true;
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int bitCount = 0;
    for (const int code : codes) {
        // At most 7 bits are left over from earlier codes, so a 12-bit code fits easily.
        bits |= static_cast<uint32_t>(code) << bitCount;
        bitCount += width;
        for (; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data.push_back(static_cast<uint8_t>(bits));
        if (code == clearCode) {
            width = codeSize + 1;
            slot = firstFree;
            afterClear = true;
        } else if (code != clearCode + 1) {
            // Runs after the code is written, so a new width applies from the next one. With code
            // size 2 the slot starts at 6; the second code after a clear makes it 7, the third
            // makes it 8, and the fourth code is 4 bits wide. At 4096 the table is full and the
            // slot stops.
            if (!afterClear && slot < 4096 && ++slot == 1 << width && width < 12)
                ++width;
            afterClear = false;
        }
    }
    // The last byte is filled up with zero bits.
    if (bitCount > 0)
        data.push_back(static_cast<uint8_t>(bits));
    return SubBlocks(data);
}

std::vector<uint8_t> MakeGifWithData(int width, int height, int colourCount, int codeSize,
                                     const std::vector<uint8_t>& blocks, uint8_t imagePacked)
{
    int sizeBits = 0;
    // The header stores n for a table of 2^(n+1) entries: 4 colours give 1, and a count between
    // powers of two is rounded up.
    while ((2 << sizeBits) < colourCount)
        ++sizeBits;
    // The logical screen is a fixed 1 x 1; the real size stands only in the image descriptor.
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, static_cast<uint8_t>(0x80 | sizeBits),
                                  0,   0};
    for (int i = 0; i < (2 << sizeBits); ++i)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    bytes.insert(bytes.end(), {0x2C, 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                               static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), imagePacked,
                               static_cast<uint8_t>(codeSize)});
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    bytes.push_back(0x3B);
    return bytes;
}

std::vector<uint8_t> MakeGif(int width, int height, int colourCount, int codeSize, const std::vector<int>& codes,
                             uint8_t imagePacked)
{
    return MakeGifWithData(width, height, colourCount, codeSize, PackGifCodes(codeSize, codes), imagePacked);
}

std::vector<uint8_t> MakeFlatGif(int width, int height)
{
    // Code size 2: 3-bit codes, clear 4, end 5. A clear code before each pair
    // keeps the codes from widening.
    std::vector<int> codes;
    // Widened before multiplying, so that large sizes do not overflow int.
    const int64_t texels = int64_t{width} * height;
    for (int64_t i = 0; i < texels; i += 2) {
        codes.push_back(4);
        codes.push_back(0);
        // An odd count leaves a last group of one: three texels give the codes 4 0 0 4 0 5.
        if (i + 1 < texels)
            codes.push_back(0);
    }
    codes.push_back(5);
    return MakeGif(width, height, 4, 2, codes);
}

std::vector<uint8_t> MakeDeclaredGif(int width, int height, size_t dataBytes)
{
    return MakeGifWithData(width, height, 4, 2, SubBlocks(std::vector<uint8_t>(dataBytes)));
}
