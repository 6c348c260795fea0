#include "CliSupport.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

RunResult RunIn(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& registryFile,
                const std::function<void(pid_t)>& beforeStart)
{
    return RunTexforge(arguments, dir.Path(), {"TEXFORGE_REGISTRY=" + registryFile}, beforeStart);
}

void WriteRegistry(const std::string& path, const std::string& folder)
{
    std::string escaped;
    for (char c : folder) {
        if (c == '\\' || c == '"')
            escaped.push_back('\\');
        escaped.push_back(c);
    }
    const std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n"
                             "\"Final Txt Source\"=\"" +
                             escaped + "\"\n";
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void WriteTexInfo(const std::string& path, const std::vector<std::pair<std::string, int>>& entries)
{
    std::vector<uint8_t> bytes;
    for (const auto& entry : entries) {
        uint8_t record[40] = {};
        for (size_t i = 0; i < entry.first.size() && i < 32; ++i)
            record[i] = static_cast<uint8_t>(entry.first[i]);
        record[34] = static_cast<uint8_t>(entry.second);
        record[35] = static_cast<uint8_t>(entry.second >> 8);
        bytes.insert(bytes.end(), record, record + 40);
    }
    WriteBytes(path, bytes);
}

namespace {

// Header, four-entry grey table and image descriptor, up to the code size.
std::vector<uint8_t> GifUpToImageData(int width, int height)
{
    std::vector<uint8_t> bytes;
    for (const int byte : std::initializer_list<int>{
             'G', 'I', 'F', '8', '9', 'a', 1, 0,    1, 0, 0x81, 0, 0,     0,          0,      0,           1, 1,
             1,   2,   2,   2,   3,   3,   3, 0x2C, 0, 0, 0,    0, width, width >> 8, height, height >> 8, 0, 2})
        bytes.push_back(static_cast<uint8_t>(byte));
    return bytes;
}

// Appends data as sub-blocks of at most 255 bytes, the closing empty block and
// the trailer.
void AppendSubBlocks(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& data)
{
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = std::min<size_t>(255, data.size() - at);
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    bytes.insert(bytes.end(), {0, 0x3B});
}

} // namespace

std::vector<uint8_t> MakeFlatGif(int width, int height)
{
    // Code size 2: 3-bit codes, clear 4, end 5.
    std::vector<int> codes;
    const int64_t texels = int64_t{width} * height;
    for (int64_t i = 0; i < texels; i += 2) {
        codes.push_back(4);
        codes.push_back(0);
        if (i + 1 < texels)
            codes.push_back(0);
    }
    codes.push_back(5);
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0;
    for (const int code : codes) {
        bits |= static_cast<uint32_t>(code) << count;
        count += 3;
        while (count >= 8) {
            data.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        data.push_back(static_cast<uint8_t>(bits));
    std::vector<uint8_t> bytes = GifUpToImageData(width, height);
    AppendSubBlocks(bytes, data);
    return bytes;
}

std::vector<uint8_t> MakeDeclaredGif(int width, int height, size_t dataBytes)
{
    std::vector<uint8_t> bytes = GifUpToImageData(width, height);
    AppendSubBlocks(bytes, std::vector<uint8_t>(dataBytes));
    return bytes;
}

std::pair<int, int> TgaSize(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 18)
        return {-1, -1};
    return {bytes[12] | bytes[13] << 8, bytes[14] | bytes[15] << 8};
}
