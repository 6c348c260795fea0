/*
 * Gives the tests their file access, TGA images and a way to start the converter. MakeTga32 turns
 * 0xAARRGGBB words into a file by way of TgaBytes, and ParseTga32 turns such a file back into
 * words, accepting just one layout. ReadTga32 joins ReadBytes and ParseTga32, so a missing file
 * and a malformed one give the same default result. RunTexforge takes the program's path from the
 * environment and hands the rest to RunProgram.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

TempDir::~TempDir()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string NativePath(std::string path)
{
#ifdef _WIN32
    // Windows only; elsewhere the path comes back unchanged.
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes raw, where istream_iterator would skip white space. A
    // file that cannot be opened gives an empty vector, just as an empty file does.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored; // a folder that cannot be made fails the write, and with it the test
    // A bare file name has no parent folder, so there is nothing to create.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path)
{
    struct stat status;
    // Succeeds for whatever the path names, so a folder counts as existing too.
    return stat(path.c_str(), &status) == 0;
}

// Only fills in the header fields; the map entries themselves must be part of the body given to
// With. Returns the object so that the calls can be chained.
TgaBytes& TgaBytes::Map(int first, int length, int entrySize)
{
    mapType = 1;
    mapFirst = first;
    mapLength = length;
    mapEntrySize = entrySize;
    return *this;
}

std::vector<uint8_t> TgaBytes::With(const std::vector<uint8_t>& body) const
{
    // The 18-byte TGA header, with 16-bit fields low byte first: a width of 300 is stored as 0x2C,
    // 0x01. The two constant zeros are the y origin.
    const uint8_t header[18] = {static_cast<uint8_t>(idLength),
                                static_cast<uint8_t>(mapType),
                                static_cast<uint8_t>(type),
                                static_cast<uint8_t>(mapFirst),
                                static_cast<uint8_t>(mapFirst >> 8),
                                static_cast<uint8_t>(mapLength),
                                static_cast<uint8_t>(mapLength >> 8),
                                static_cast<uint8_t>(mapEntrySize),
                                static_cast<uint8_t>(xOrigin),
                                static_cast<uint8_t>(xOrigin >> 8),
                                0,
                                0,
                                static_cast<uint8_t>(width),
                                static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(height),
                                static_cast<uint8_t>(height >> 8),
                                static_cast<uint8_t>(depth),
                                static_cast<uint8_t>(descriptor)};
    std::vector<uint8_t> bytes(sizeof header + body.size());
    std::copy(header, header + sizeof header, bytes.begin());
    std::copy(body.begin(), body.end(), bytes.begin() + sizeof header);
    return bytes;
}

std::vector<uint8_t> MakeTga32(int width, int height, const std::vector<uint32_t>& pixels, uint8_t descriptor)
{
    std::vector<uint8_t> body;
    // Bit 0x20 of the descriptor means that the top row is stored first. The pixels are given top
    // row first either way, so without the bit a picture of height 3 is written as rows 2, 1, 0.
    const bool topFirst = (descriptor & 0x20) != 0;
    for (int row = 0; row < height; ++row) {
        const int y = topFirst ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            // Nothing checks the vector's length; it must hold width x height words.
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // Low byte first, which for 0xAARRGGBB is the TGA order blue, green, red, alpha.
            body.insert(body.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                     static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)});
        }
    }
    return TgaBytes(2, width, height, 32, descriptor).With(body);
}

std::vector<uint8_t> MakeFlatTga32(int width, int height, uint32_t colour)
{
    return MakeTga32(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour));
}

WrittenTga ParseTga32(const std::vector<uint8_t>& bytes)
{
    WrittenTga tga;
    // Accepts uncompressed true colour (type 2) at 32 bits with descriptor 0x28: 8 alpha bits, top
    // row first. The length test comes first because the others read up to byte 17.
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32 || bytes[17] != 0x28)
        return tga;
    tga.width = bytes[12] | bytes[13] << 8;
    tga.height = bytes[14] | bytes[15] << 8;
    // The length must match exactly, 34 bytes for 2 x 2, so an image id or a footer is refused. A
    // fresh object is returned because the size fields of tga are already set.
    if (bytes.size() != 18 + size_t{4} * tga.width * tga.height)
        return WrittenTga{};
    for (size_t i = 18; i < bytes.size(); i += 4)
        tga.pixels.push_back(uint32_t{bytes[i + 3]} << 24 | uint32_t{bytes[i + 2]} << 16 | uint32_t{bytes[i + 1]} << 8 |
                             bytes[i]);
    return tga;
}

WrittenTga ReadTga32(const std::string& path)
{
    return ParseTga32(ReadBytes(path));
}

const char* TexforgeExecutable()
{
    const char* exe = std::getenv("TEXFORGE_EXE");
    // An empty value counts as not set.
    if (!exe || !*exe) {
        // Every run would fail for a reason that has nothing to do with the
        // product: stop the suite with the cause instead.
        std::fprintf(stderr, "TEXFORGE_EXE is not set: run the tests through ctest, which sets it\n");
        std::abort();
    }
    return exe;
}

RunResult RunTexforge(const std::vector<std::string>& arguments, const std::string& dir,
                      const std::vector<std::string>& environment, const std::function<void(pid_t)>& beforeStart)
{
    // The path is looked up on each call, so an unset variable stops the suite before a program is
    // started.
    return RunProgram(TexforgeExecutable(), arguments, dir, environment, beforeStart);
}
