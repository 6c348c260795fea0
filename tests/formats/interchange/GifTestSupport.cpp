#include "GifTestSupport.h"

#include "TestSupport.h"
#include "formats/stream/InputFile.h"

#include <gtest/gtest.h>

std::string GifFixture(const std::string& name)
{
    return std::string(TEXFORGE_GIF_FIXTURES) + "/" + name;
}

std::vector<std::vector<uint8_t>> RowsOf(const GifImage& image)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < image.height; ++y)
        rows.emplace_back(image.rows[y], image.rows[y] + image.width);
    return rows;
}

std::vector<uint8_t> PackGifCodes(int codeSize, const std::vector<int>& codes)
{
    const int clearCode = 1 << codeSize;
    const int firstFree = clearCode + 2;
    int width = codeSize + 1;
    int slot = firstFree;
    bool afterClear = true;
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int bitCount = 0;
    for (const int code : codes) {
        bits |= static_cast<uint32_t>(code) << bitCount;
        bitCount += width;
        for (; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data.push_back(static_cast<uint8_t>(bits));
        if (code == clearCode) {
            width = codeSize + 1;
            slot = firstFree;
            afterClear = true;
        } else if (code != clearCode + 1) {
            if (!afterClear && slot < 4096 && ++slot == 1 << width && width < 12)
                ++width;
            afterClear = false;
        }
    }
    if (bitCount > 0)
        data.push_back(static_cast<uint8_t>(bits));
    std::vector<uint8_t> blocks;
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = std::min<size_t>(255, data.size() - at);
        blocks.push_back(static_cast<uint8_t>(length));
        blocks.insert(blocks.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    blocks.push_back(0);
    return blocks;
}

std::vector<uint8_t> MakeGif(int width, int height, int colourCount, int codeSize, const std::vector<int>& codes,
                             uint8_t imagePacked)
{
    int sizeBits = 0;
    while ((2 << sizeBits) < colourCount)
        ++sizeBits;
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, static_cast<uint8_t>(0x80 | sizeBits),
                                  0,   0};
    for (int i = 0; i < (2 << sizeBits); ++i)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    bytes.insert(bytes.end(), {0x2C, 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                               static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), imagePacked,
                               static_cast<uint8_t>(codeSize)});
    const std::vector<uint8_t> data = PackGifCodes(codeSize, codes);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0x3B);
    return bytes;
}

namespace {

GifRead ReadGifFrom(ByteSource& in, const std::string& path)
{
    GifRead read;
    testing::internal::CaptureStderr();
    read.result = ReadGif(read.image, in, path);
    read.errors = testing::internal::GetCapturedStderr();
    return read;
}

} // namespace

GifRead ReadGifFile(const std::string& path)
{
    InputFile in;
    in.Open(path);
    return ReadGifFrom(in, path);
}

GifRead ReadGifBytes(const std::vector<uint8_t>& bytes)
{
    MemorySource in(bytes.data(), bytes.size());
    return ReadGifFrom(in, "picture.gif");
}
