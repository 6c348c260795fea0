#include "base/Failure.h"
#include "platform/Output.h"
#include "platform/Platform.h"
#include "base/RegistryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* kDefaultRegistryFile = "/etc/texforge/registry.reg";
constexpr int64_t kLargestRegistryFile = 1024 * 1024; // far more than any settings file

// Reads the whole file into bytes: an empty reason, or why it cannot be read.
// Only a regular file of at most 1 MB is read: a FIFO would block the run,
// and a device such as /dev/zero would never end.
std::string ReadWholeFile(const std::string& path, std::string& bytes, bool& missing)
{
    // The null device is the usual way to say "no settings": it reads as an
    // empty file.
    if (path == "/dev/null")
        return std::string();
    struct stat status;
    missing = stat(path.c_str(), &status) != 0 && errno == ENOENT;
    if (missing)
        return std::strerror(ENOENT);
    const FailureCapture open;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path), std::fclose);
    if (!file)
        return open.Reason();
    if (FileSize(file.get()) > kLargestRegistryFile)
        return "larger than 1 MB";
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.append(buffer, got);
        // The file may grow while it is read.
        if (static_cast<int64_t>(bytes.size()) > kLargestRegistryFile)
            return "larger than 1 MB";
    }
    return std::ferror(file.get()) ? std::strerror(errno) : std::string();
}

void WarnNoTable(const std::string& path, const char* reason)
{
    PrintError("texforge: %s: warning: %s; going on without a texture size table\n", path.c_str(), reason);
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
        bool missing = false;
        const std::string error = ReadWholeFile(path, bytes, missing);
        if (!error.empty()) {
            if (named || !missing)
                WarnNoTable(path, ("cannot read the machine settings: " + error).c_str());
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
