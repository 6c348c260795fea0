#include "platform/Platform.h"
#include "platform/RegistryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kDefaultRegistryFile = "/etc/texforge/registry.reg";

// Reads the whole file into bytes: 0, or the errno value telling why it
// cannot be read.
int ReadWholeFile(const std::string& path, std::string& bytes)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return errno;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    return std::ferror(file.get()) ? errno : 0;
}

void WarnNoTable(const std::string& path, const char* reason)
{
    std::fflush(stdout);
    std::fprintf(stderr, "texforge: %s: warning: %s; going on without a texture size table\n", path.c_str(), reason);
}

} // namespace

// POSIX has no registry: the machine settings live in a text file in the format
// of a Windows registry export, so the same file documents both systems. A file
// that TEXFORGE_REGISTRY names, or a default file that is there, and that cannot
// be read or is no export, is reported once; the run goes on without a setting.
bool ReadMachineSetting(const std::string& key, const std::string& valueName, std::string& value)
{
    const char* configured = std::getenv("TEXFORGE_REGISTRY");
    const bool named = configured && *configured;
    const std::string path = named ? configured : kDefaultRegistryFile;
    try {
        std::string bytes, text;
        const int error = ReadWholeFile(path, bytes);
        if (error != 0) {
            if (named || error != ENOENT)
                WarnNoTable(path, (std::string("cannot read the machine settings: ") + std::strerror(error)).c_str());
            return false;
        }
        if (!DecodeRegistryFile(bytes, text) || !IsRegistryExport(text)) {
            WarnNoTable(path, "not a registry export file");
            return false;
        }
        return FindRegistryValue(text, key, valueName, value);
    } catch (...) { // out of memory reading the file: the setting is unreadable
        return false;
    }
}
