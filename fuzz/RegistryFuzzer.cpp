// libFuzzer target: the registry export file reader of the POSIX machine
// settings, from the file's bytes (byte-order marks and UTF-16 included).

#include "base/RegistryFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text, value;
    if (DecodeRegistryFile(bytes, text) && IsRegistryExport(text))
        FindRegistryValue(text, "Software\\Tovin\\Quillon", "Final Txt Source", value);
    return 0;
}
