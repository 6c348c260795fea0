/*
 * Turns the bytes of a registry export into text and looks up one string value in it, line by
 * line. DecodeRegistryFile has to come first, since the other two functions search for one-byte
 * characters such as the line feed and the brackets. The lookup carries one piece of state from
 * line to line, whether the wanted section is open, and the first entry with the wanted name
 * decides the result.
 */
#include "base/RegistryFile.h"

#include "base/Paths.h"

#include <cstdint>
#include <string>

namespace {

// Counted in bytes after the escapes are removed, not in characters.
constexpr size_t kMaxValueLength = 255;

// Reads a quoted string starting at text[at] == '"'; on success at stands after
// the closing quote.
bool ReadQuoted(const std::string& line, size_t& at, std::string& out)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    out.clear();
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\' && at + 1 < line.size())
            c = line[++at];
        out.push_back(c);
    }
    return false;
}

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 LE from offset start to UTF-8; a lone surrogate becomes U+FFFD and a
// last odd byte is dropped.
std::string Utf16ToUtf8(const std::string& bytes, size_t start)
{
    constexpr uint32_t kReplacement = 0xFFFD;
    std::string out;
    const auto unit = [&bytes](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    for (size_t at = start; at + 1 < bytes.size(); at += 2) {
        uint32_t c = unit(at);
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
            // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step then
            // passes over the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

bool DecodeRegistryFile(const std::string& bytes, std::string& text)
{
    // The lengths are given because the UTF-32 marks hold zero bytes, at which a plain C string
    // would end.
    const std::string utf16Le("\xFF\xFE", 2), utf8("\xEF\xBB\xBF", 3);
    const std::string utf16Be("\xFE\xFF", 2), utf32Le("\xFF\xFE\0\0", 4), utf32Be("\0\0\xFE\xFF", 4);
    // The UTF-32 LE mark begins with the UTF-16 LE mark, so it must be ruled out before the UTF-16
    // test below.
    if (StartsWith(bytes, utf32Le) || StartsWith(bytes, utf32Be) || StartsWith(bytes, utf16Be))
        return false;
    if (StartsWith(bytes, utf16Le))
        text = Utf16ToUtf8(bytes, 2);
    else if (StartsWith(bytes, utf8))
        text = bytes.substr(3);
    else
        text = bytes;
    return true;
}

bool IsRegistryExport(const std::string& text)
{
    if (text.empty())
        return true;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (StartsWith(line, "Windows Registry Editor Version 5.00") || StartsWith(line, "REGEDIT4") ||
            (StartsWith(line, "[") && line.find(']') != std::string::npos))
            return true;
    }
    return false;
}

bool FindRegistryValue(const std::string& text, const std::string& key, const std::string& valueName,
                       std::string& value)
{
    const std::string wantedSection = "HKEY_LOCAL_MACHINE\\" + key;
    bool inSection = false;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        if (!line.empty() && line[0] == '[') {
            // The last ']' closes the header, so a key name may itself hold one. As line[0] is
            // '[', close is at least 1 when found and close - 1 cannot wrap.
            const size_t close = line.rfind(']');
            inSection = close != std::string::npos && EqualsIgnoringCase(line.substr(1, close - 1), wantedSection);
            continue;
        }
        size_t at = 0;
        std::string name;
        if (!inSection || !ReadQuoted(line, at, name) || !EqualsIgnoringCase(name, valueName))
            continue;
        // From here the name has matched, so an unusable entry ends the search with value
        // untouched; a later duplicate is not tried.
        if (at >= line.size() || line[at] != '=')
            return false;
        ++at;
        std::string found;
        // Unquoted data such as dword:00000001 fails here.
        if (!ReadQuoted(line, at, found) || found.size() > kMaxValueLength)
            return false;
        value = found;
        return true;
    }
    return false;
}
