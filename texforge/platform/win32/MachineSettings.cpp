#include "platform/Platform.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <windows.h>

namespace {

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};

} // namespace

// The value's registry type is not checked: the other pipeline tools store the
// folder as a plain string, and whatever bytes are there up to the first zero
// are taken as the text.
bool ReadMachineSetting(const std::string& key, const std::string& valueName, std::string& value)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<std::remove_pointer<HKEY>::type, KeyCloser> handle(opened);
    char text[256];
    DWORD size = sizeof text;
    if (RegQueryValueExA(handle.get(), valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
        ERROR_SUCCESS)
        return false; // missing, or longer than the buffer
    // A string stored without its terminator may fill the buffer exactly: 256
    // characters are as unreadable as a value that did not fit.
    const void* terminator = std::memchr(text, '\0', size);
    const size_t length = terminator ? static_cast<const char*>(terminator) - text : size;
    if (length >= sizeof text)
        return false;
    value.assign(text, length);
    return true;
}
