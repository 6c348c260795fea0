// libFuzzer target: run-length decoding of a level.
#include "formats/engine/Rle.h"

#include <vector>

// Input: the plane size as a little-endian uint16, then the packets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t count = data[0] | size_t{data[1]} << 8;
    std::vector<uint8_t> plane(count);
    MemorySource in(data + 2, size - 2);
    RleDecode(plane.data(), in, static_cast<int64_t>(count));
    return 0;
}
