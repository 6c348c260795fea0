/*
 * Prints the gathered facts in three forms: lines for a person, one JSON array for programs, and
 * bare damage messages. The functions only read the facts and leave flushing to the caller. The
 * JSON is put together by hand, from file to level to string; paths, layouts and damage texts go
 * through PutJsonString(), which does the escaping, while codings and checksum names are written
 * as they are.
 */
#include "inspector/Report.h"

#include <cinttypes>

namespace {

const char* ChecksumName(Checksum checksum)
{
    switch (checksum) {
    case Checksum::Holds:
        return "holds";
    case Checksum::Fails:
        return "fails";
    case Checksum::Unchecked:
        return "unchecked";
    case Checksum::None:
        break;
    }
    return "none";
}

// The length of the well-formed UTF-8 sequence at text[at], 0 when the byte
// there starts none (a stray continuation byte, an overlong form, a surrogate,
// a code point past U+10FFFF or a sequence cut short).
size_t Utf8SequenceLength(const std::string& text, size_t at)
{
    // Gives 0 past the end of the text. That is no continuation byte, so a sequence cut short
    // fails the tests below without a read out of bounds.
    const auto byte = [&text](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    size_t length;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0, a second byte below A0 would be overlong; after ED, one above 9F would be a
        // surrogate: ED A0 80 stands for U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    // Only the second byte has a range that depends on the lead; later ones may be anything from
    // 80 to BF. E2 82 AC returns 3, but E2 82 at the end of the text returns 0.
    for (size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// A JSON string: quotes, backslashes and control characters escaped. File
// names are bytes, not always UTF-8: each byte that is not part of a
// well-formed sequence becomes U+FFFD, so the output is always valid JSON.
void PutJsonString(std::FILE* out, const std::string& text)
{
    std::fputc('"', out);
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            // These bytes are U+FFFD in UTF-8. Only one input byte is skipped, so the next is
            // tried as a start of its own: C3 41 becomes U+FFFD and "A".
            std::fputs("\xEF\xBF\xBD", out);
            ++at;
            continue;
        }
        if (c == '"' || c == '\\')
            std::fprintf(out, "\\%c", c);
        else if (c < 0x20)
            std::fprintf(out, "\\u%04x", c);
        else
            std::fwrite(text.data() + at, 1, length, out);
        at += length;
    }
    std::fputc('"', out);
}

void PutJsonStringOrNull(std::FILE* out, const std::string& text)
{
    if (text.empty())
        std::fputs("null", out);
    else
        PutJsonString(out, text);
}

void PutJsonLevel(std::FILE* out, const LevelFacts& level)
{
    std::fprintf(out, "{\"width\": %d, \"height\": %d, \"packedSize\": ", level.width, level.height);
    if (level.packedSize < 0)
        std::fputs("null", out);
    else
        std::fprintf(out, "%" PRId64, level.packedSize);
    // The coding is not escaped, so it must hold no quotes, backslashes or control characters.
    std::fprintf(out, ", \"coding\": \"%s\", \"unpacks\": %s, \"checksum\": \"%s\"", level.coding,
                 level.unpacks ? "true" : "false", ChecksumName(level.checksum));
    std::fputs(", \"damage\": ", out);
    PutJsonStringOrNull(out, level.damage);
    std::fputc('}', out);
}

void PutJsonFile(std::FILE* out, const FileFacts& facts)
{
    std::fputs("  {\"file\": ", out);
    PutJsonString(out, facts.path);
    std::fputs(", \"format\": ", out);
    // The format pointer is turned into a std::string here, so it must not be null; unknown is the
    // empty string, which prints as null.
    PutJsonStringOrNull(out, facts.format);
    std::fputs(", \"layout\": ", out);
    PutJsonStringOrNull(out, facts.layout);
    std::fprintf(out, ", \"palette\": %d, \"averageColour\": ", facts.paletteSize);
    // JSON has no hexadecimal numbers, so the colour is a string, padded to eight digits: 80FF
    // prints as "0x000080FF".
    if (facts.hasAverageColour)
        std::fprintf(out, "\"0x%08" PRIX32 "\"", facts.averageColour);
    else
        std::fputs("null", out);
    // The flag covers the levels too, but the text only what lies outside them, so true can stand
    // beside null.
    std::fprintf(out, ", \"damaged\": %s, \"damage\": ", facts.Damaged() ? "true" : "false");
    PutJsonStringOrNull(out, facts.damage);
    std::fputs(", \"levels\": [", out);
    for (size_t i = 0; i < facts.levels.size(); ++i) {
        // The comma goes before each element but the first, so none trails the last.
        std::fputs(i == 0 ? "\n    " : ",\n    ", out);
        PutJsonLevel(out, facts.levels[i]);
    }
    std::fputs(facts.levels.empty() ? "]}" : "\n  ]}", out);
}

} // namespace

void PrintText(std::FILE* out, const FileFacts& facts)
{
    std::fprintf(out, "%s: %s %s, palette %d, ", facts.path.c_str(), facts.format, facts.layout.c_str(),
                 facts.paletteSize);
    if (facts.hasAverageColour)
        std::fprintf(out, "average colour 0x%08" PRIX32, facts.averageColour);
    else
        std::fputs("no average colour", out);
    std::fprintf(out, ", %zu level%s\n", facts.levels.size(), facts.levels.size() == 1 ? "" : "s");
    for (size_t i = 0; i < facts.levels.size(); ++i) {
        const LevelFacts& level = facts.levels[i];
        std::fprintf(out, "  level %zu: %dx%d, ", i, level.width, level.height);
        if (level.packedSize >= 0)
            std::fprintf(out, "%" PRId64 " bytes ", level.packedSize);
        std::fputs(level.coding, out);
        // A level can unpack and still be damaged, for instance when its size field is wrong; the
        // line then says both. A failed checksum shows only through the damage text.
        if (level.unpacks)
            std::fputs(level.checksum == Checksum::Holds ? ", unpacks, checksum holds" : ", unpacks", out);
        if (!level.damage.empty())
            std::fprintf(out, ", damaged: %s", level.damage.c_str());
        std::fputc('\n', out);
    }
    if (!facts.damage.empty())
        std::fprintf(out, "  damaged: %s\n", facts.damage.c_str());
}

void PrintJson(std::FILE* out, const std::vector<FileFacts>& files)
{
    std::fputs("[", out);
    for (size_t i = 0; i < files.size(); ++i) {
        std::fputs(i == 0 ? "\n" : ",\n", out);
        PutJsonFile(out, files[i]);
    }
    std::fputs(files.empty() ? "]\n" : "\n]\n", out);
}

void PrintDamage(std::FILE* err, const FileFacts& facts)
{
    // InspectFile() sets the damage text as well for such a file; returning here avoids a second,
    // vaguer line.
    if (!facts.openFailure.empty()) {
        std::fprintf(err, "texinfo: %s: %s\n", facts.path.c_str(), facts.openFailure.c_str());
        return;
    }
    // Levels count from 0, as in PrintText(), so the messages match its lines.
    for (size_t i = 0; i < facts.levels.size(); ++i) {
        if (!facts.levels[i].damage.empty())
            std::fprintf(err, "texinfo: %s: level %zu: %s\n", facts.path.c_str(), i, facts.levels[i].damage.c_str());
    }
    if (!facts.damage.empty())
        std::fprintf(err, "texinfo: %s: %s\n", facts.path.c_str(), facts.damage.c_str());
}
