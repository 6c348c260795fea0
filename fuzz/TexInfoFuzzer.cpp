// libFuzzer target: TexInfo.bin records, then lookups of names taken from the
// same bytes (full-length names without a terminator included).

#include "driver/SizeTable.h"
#include "formats/stream/ByteSource.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemorySource in(data, size);
    SizeTable table;
    table.ReadTexInfo(in);
    const std::string text(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    table.SizeLimitFor(text);
    table.SizeLimitFor("folder/" + text);
    return 0;
}
