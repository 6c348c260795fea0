#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ByteSink;
class ByteSource;

// Builds texture file bytes field by field for the reader tests, and walks the
// level records of written files for the writer tests.
class FileBytes {
public:
    FileBytes& Word(uint32_t value) { return Little(value, 2); }
    FileBytes& Int24(uint32_t value) { return Little(value, 3); }
    FileBytes& Int32(uint32_t value) { return Little(value, 4); }
    FileBytes& Bytes(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    FileBytes& Tag(const char* name, const std::vector<uint8_t>& payload)
    {
        Bytes({'G', 'G', 'A', 'T'});
        Bytes({uint8_t(name[0]), uint8_t(name[1]), uint8_t(name[2]), uint8_t(name[3])});
        Int32(static_cast<uint32_t>(payload.size()));
        return Bytes(payload);
    }
    FileBytes& Palette(const std::vector<uint32_t>& colours)
    {
        Word(static_cast<uint32_t>(colours.size()));
        for (uint32_t colour : colours)
            Int24(colour);
        return *this;
    }
    // A level record: size fields and the packed bytes as given.
    FileBytes& Level(int width, int height, const std::vector<uint8_t>& packed)
    {
        Word(static_cast<uint32_t>(width)).Word(static_cast<uint32_t>(height));
        Int24(static_cast<uint32_t>(packed.size()));
        return Bytes(packed);
    }
    FileBytes& EndMarker() { return Bytes({0, 0, 0, 0, 0, 0}); }

    std::vector<uint8_t> bytes;

private:
    FileBytes& Little(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
};

std::vector<uint8_t> Lzss(const std::vector<uint8_t>& data);
std::vector<uint8_t> Rle(const std::vector<uint8_t>& data);

struct LevelRecord {
    int width = 0;
    int height = 0;
    bool marked = false; // carries the LZSS marker words
    std::vector<uint8_t> packed;
};

// A stretch of a texture file, [begin, end), named as texinfo names it:
// "magic", "tag CGVA", "palette", "level 2: 8x8" (its record and packed data),
// "end marker".
struct FileSection {
    size_t begin = 0;
    size_t end = 0;
    std::string name;
};

// The layout of a written texture file, parsed independently of the readers.
struct ParsedTexture {
    bool ok = false;
    uint32_t magic = 0; // PAA only
    std::vector<uint32_t> tagNames;
    std::vector<uint32_t> tagValues; // first payload word of each tag
    std::vector<uint32_t> palette;
    std::vector<LevelRecord> levels;
    std::vector<FileSection> sections; // in file order, as far as the parse went
};

ParsedTexture ParsePac(const std::vector<uint8_t>& file);
ParsedTexture ParsePaa(const std::vector<uint8_t>& file);
