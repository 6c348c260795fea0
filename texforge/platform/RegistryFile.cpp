/*
 * Searches the text one line at a time: a bracketed header switches the wanted section on or off,
 * and inside it the first entry of the wanted name settles the result. Names and values both go
 * through ReadQuoted, which undoes the escapes.
 */
#include "platform/RegistryFile.h"

#include "platform/Paths.h"

namespace {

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
        // The character after a backslash is taken as it is, so \" does not end the string and
        // D:\\Data gives D:\Data.
        if (c == '\\' && at + 1 < line.size())
            c = line[++at];
        out.push_back(c);
    }
    return false;
}

} // namespace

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
            const size_t close = line.rfind(']');
            // For the line [AB], close is 3 and substr(1, 2) gives AB.
            inSection = close != std::string::npos && EqualsIgnoringCase(line.substr(1, close - 1), wantedSection);
            continue;
        }
        size_t at = 0;
        std::string name;
        if (!inSection || !ReadQuoted(line, at, name) || !EqualsIgnoringCase(name, valueName))
            continue;
        if (at >= line.size() || line[at] != '=')
            return false;
        ++at;
        // Read into a local first, so value stays unchanged on failure. The limit counts unescaped
        // bytes: 255 pass, 256 fail.
        std::string found;
        if (!ReadQuoted(line, at, found) || found.size() > kMaxValueLength)
            return false;
        value = found;
        return true;
    }
    return false;
}
