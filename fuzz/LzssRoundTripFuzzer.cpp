// libFuzzer target: LZSS packing of any bytes. The packed stream must be the
// reference encoder's, byte for byte, and must unpack to the input.
#include "ReferenceLzss.h"
#include "formats/engine/Lzss.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> input(data, data + size);
    ByteBuffer packed;
    LzssPackBuffer(packed, input.data(), input.size());
    if (packed.Failed() ||
        std::vector<uint8_t>(packed.Data(), packed.Data() + packed.Size()) != ReferenceLzssEncode(input))
        std::abort();
    std::vector<uint8_t> unpacked(size);
    MemorySource in(packed.Data(), packed.Size());
    if (LzssDecode(unpacked.data(), in, static_cast<int64_t>(size)) != 0 || unpacked != input)
        std::abort();
    return 0;
}
