/*
 * Walks the bytes of PAC and PAA files into a ParsedTexture without calling the program's readers,
 * and packs test data with the program's own LZSS and RLE encoders. A PAA file starts with a magic
 * word; after that both formats go through ParseSections for tags and palette, then ParseLevels,
 * sharing one Cursor whose position carries over. Each finished stretch is recorded as a section,
 * and ok turns true only if the walk reaches the end marker and nothing follows it. Level data
 * stays packed.
 */
#include "EngineFiles.h"

#include "formats/engine/Lzss.h"
#include "formats/engine/Rle.h"
#include "formats/stream/ByteSink.h"
#include "formats/stream/ByteSource.h"

#include <algorithm>
#include <utility>

namespace {

class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

    bool Has(size_t count) const { return at + count <= bytes.size(); }
    // Takes count bytes, lowest first, so 34 12 gives 0x1234. Nothing here checks for the end, so
    // callers must ask Has first.
    uint32_t Little(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= uint32_t{bytes[at++]} << (8 * i);
        return value;
    }
    // Reads through a copy, so this cursor's own position stays put; four bytes must be left.
    uint32_t Peek32() const
    {
        Cursor copy(*this);
        return copy.Little(4);
    }
    std::vector<uint8_t> Take(size_t count)
    {
        std::vector<uint8_t> taken(bytes.begin() + static_cast<long>(at),
                                   bytes.begin() + static_cast<long>(at + count));
        at += count;
        return taken;
    }
    bool AtEnd() const { return at == bytes.size(); }
    size_t At() const { return at; }

private:
    // Held by reference, so the vector must outlive the cursor.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

// The section ends where the cursor stands, so call this once its last byte has been read, with
// begin noted before the first.
void AddSection(ParsedTexture& texture, size_t begin, const Cursor& in, std::string name)
{
    texture.sections.push_back({begin, in.At(), std::move(name)});
}

// A tag's name as its four characters read, "CGVA" for the average colour.
std::string TagName(uint32_t name)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>(name >> shift);
    return text;
}

bool ParseSections(Cursor& in, ParsedTexture& texture)
{
    while (in.Has(4) && in.Peek32() == 0x54414747) {
        if (!in.Has(12))
            return false;
        const size_t begin = in.At();
        in.Little(4);
        texture.tagNames.push_back(in.Little(4));
        const uint32_t length = in.Little(4);
        if (!in.Has(length))
            return false;
        const std::vector<uint8_t> payload = in.Take(length);
        // A payload shorter than four bytes stores 0, which keeps tagValues in step with tagNames.
        texture.tagValues.push_back(length >= 4 ? uint32_t{payload[0]} | uint32_t{payload[1]} << 8 |
                                                      uint32_t{payload[2]} << 16 | uint32_t{payload[3]} << 24
                                                : 0);
        AddSection(texture, begin, in, "tag " + TagName(texture.tagNames.back()));
    }
    if (!in.Has(2))
        return false;
    const size_t begin = in.At();
    const uint32_t count = in.Little(2);
    if (!in.Has(3 * size_t{count}))
        return false;
    // The lowest byte, blue, is stored first: bytes 40 06 0A give 0x0A0640.
    for (uint32_t i = 0; i < count; ++i)
        texture.palette.push_back(in.Little(3));
    AddSection(texture, begin, in, "palette");
    return true;
}

// Levels until the six zero bytes, which must end the file.
bool ParseLevels(Cursor& in, ParsedTexture& texture, bool pac)
{
    for (;;) {
        if (!in.Has(6))
            return false;
        const size_t begin = in.At();
        if (in.Peek32() == 0) {
            in.Take(6);
            AddSection(texture, begin, in, "end marker");
            return in.AtEnd();
        }
        LevelRecord level;
        // The two marker words are recognised only in a PAC file; the real width and height follow
        // them.
        if (pac && in.Peek32() == (1234u | 8765u << 16)) {
            in.Little(4);
            level.marked = true;
        }
        // Two bytes each for width and height and three for the size; after a marker, the earlier
        // check for six bytes no longer covers them.
        if (!in.Has(7))
            return false;
        level.width = static_cast<int>(in.Little(2));
        level.height = static_cast<int>(in.Little(2));
        const uint32_t size = in.Little(3);
        if (!in.Has(size))
            return false;
        level.packed = in.Take(size);
        texture.levels.push_back(level);
        AddSection(texture, begin, in,
                   "level " + std::to_string(texture.levels.size() - 1) + ": " + std::to_string(level.width) + "x" +
                       std::to_string(level.height));
    }
}

} // namespace

std::vector<uint8_t> Lzss(const std::vector<uint8_t>& data)
{
    ByteBuffer out;
    LzssPackBuffer(out, data.data(), data.size());
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

std::vector<uint8_t> Rle(const std::vector<uint8_t>& data)
{
    ByteBuffer out;
    RleEncode(out, data.data(), data.size());
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

ParsedTexture ParsePac(const std::vector<uint8_t>& file)
{
    ParsedTexture texture;
    Cursor in(file);
    texture.ok = ParseSections(in, texture) && ParseLevels(in, texture, true);
    return texture;
}

ParsedTexture ParsePaa(const std::vector<uint8_t>& file)
{
    ParsedTexture texture;
    Cursor in(file);
    if (!in.Has(2))
        return texture;
    texture.magic = in.Little(2);
    AddSection(texture, 0, in, "magic");
    texture.ok = ParseSections(in, texture) && ParseLevels(in, texture, false);
    return texture;
}
