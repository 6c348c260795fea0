/*
 * Reads a GIF from a file or from memory with ReadGif and gathers the result code, the image and
 * the printed errors in one GifRead. Both ways meet in ReadGifFrom, which captures standard error
 * around the read, so neither may be called while another capture is open.
 */
#include "GifTestSupport.h"

#include "TestSupport.h"
#include "formats/stream/InputFile.h"

#include <gtest/gtest.h>

std::string GifFixture(const std::string& name)
{
    return std::string(TEXFORGE_FIXTURES) + "/gif/" + name;
}

std::vector<std::vector<uint8_t>> RowsOf(const GifImage& image)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < image.height; ++y)
        rows.emplace_back(image.rows[y], image.rows[y] + image.width);
    return rows;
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
