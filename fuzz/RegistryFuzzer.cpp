// libFuzzer target: the registry export file reader of the POSIX machine
// settings.

#include "platform/RegistryFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string value;
    FindRegistryValue(text, "Software\\Tovin\\Quillon", "Final Txt Source", value);
    return 0;
}
