#include "platform/Platform.h"
#include "platform/RegistryFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kDefaultRegistryFile = "/etc/texforge/registry.reg";

} // namespace

// POSIX has no registry: the machine settings live in a text file in the format
// of a Windows registry export, so the same file documents both systems.
bool ReadMachineSetting(const std::string& key, const std::string& valueName, std::string& value)
{
    const char* configured = std::getenv("TEXFORGE_REGISTRY");
    std::ifstream in(configured && *configured ? configured : kDefaultRegistryFile, std::ios::binary);
    if (!in)
        return false;
    try {
        std::ostringstream text;
        text << in.rdbuf();
        return FindRegistryValue(text.str(), key, valueName, value);
    } catch (...) { // out of memory reading the file: the setting is unreadable
        return false;
    }
}
