/*
 * Helpers that prepare input for texforge runs, start them and inspect what they leave behind. A
 * registry file made by WriteRegistry takes effect when its path is handed to RunIn, which passes
 * it on through the environment.
 */
#include "CliSupport.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

RunResult RunIn(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& registryFile,
                const std::function<void(pid_t)>& beforeStart)
{
    return RunTexforge(arguments, dir.Path(), {"TEXFORGE_REGISTRY=" + registryFile}, beforeStart);
}

void WriteRegistry(const std::string& path, const std::string& folder)
{
    std::string escaped;
    for (char c : folder) {
        // Inside a quoted registry value a backslash or quote needs a backslash before it: C:\tex
        // is written as C:\\tex.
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
        // Zeroing the record pads short names. Names are cut at 32 bytes, and bytes 32 and 33 stay
        // zero, so even a full name is followed by a zero. The size is stored low byte first: 1024
        // gives 0 and 4. Bits above the sixteenth are dropped.
        uint8_t record[40] = {};
        for (size_t i = 0; i < entry.first.size() && i < 32; ++i)
            record[i] = static_cast<uint8_t>(entry.first[i]);
        record[34] = static_cast<uint8_t>(entry.second);
        record[35] = static_cast<uint8_t>(entry.second >> 8);
        bytes.insert(bytes.end(), record, record + 40);
    }
    WriteBytes(path, bytes);
}

std::pair<int, int> TgaSize(const std::string& path)
{
    const WrittenTga tga = ReadTga32(path);
    return tga.width == 0 ? std::make_pair(-1, -1) : std::make_pair(tga.width, tga.height);
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting is what lets tests compare against a fixed list. A
    // folder that cannot be opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status;
#ifdef _WIN32
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0; // no links to tell apart
#else
    // The mask drops the file type but keeps the set-id and sticky bits along with the
    // permissions.
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
#endif
}

std::vector<uint8_t> NoisyTga(int edge, uint32_t seed)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(edge) * edge);
    uint32_t state = seed;
    for (uint32_t& pixel : pixels) {
        state = state * 1664525u + 1013904223u;
        // The shift discards the generator's low bits, which repeat with short periods, and leaves
        // 24 bits of colour under an opaque alpha.
        pixel = 0xFF000000u | (state >> 8);
    }
    return MakeTga32(edge, edge, pixels);
}
