/*
 * Splits paths by offset, without asking the file system, and compares names with or without
 * regard to letter case.
 */
#include "base/Paths.h"

#include <cctype>

size_t FileNamePart(const std::string& path)
{
    const size_t separator = path.rfind(kPathSeparator);
    if (separator != std::string::npos)
        return separator + 1;
    if (kHasDrivePrefix && path.size() >= 2 && path[1] == ':')
        return 2;
    return 0;
}

size_t ExtensionPart(const std::string& text)
{
    const size_t dot = text.rfind('.');
    // The last dot counts, so "a.b.pac" gives 3; a name such as ".pac" is all extension.
    return dot == std::string::npos ? text.size() : dot;
}

std::string ExtensionOf(const std::string& path)
{
    const std::string name = path.substr(FileNamePart(path));
    return name.substr(ExtensionPart(name));
}

void AppendSeparator(std::string& text, char separator)
{
    if (text.empty() || text.back() != separator)
        text.push_back(separator);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 0x7F
        // can have, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool SameFileName(const std::string& a, const std::string& b)
{
    return FileNameKey(a) == FileNameKey(b);
}

std::string FileNameKey(const std::string& path)
{
#ifdef _WIN32
    std::string key = path;
    for (char& c : key) {
        // Folds A to Z by hand, so the key does not depend on the locale as tolower would.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
#else
    return path;
#endif
}
