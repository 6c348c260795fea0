#include "CliSupport.h"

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

std::pair<int, int> TgaSize(const std::string& path)
{
    const WrittenTga tga = ReadTga32(path);
    return tga.width == 0 ? std::make_pair(-1, -1) : std::make_pair(tga.width, tga.height);
}
