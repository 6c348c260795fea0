// libFuzzer target: run-length packing of any bytes must unpack to the input.
#include "formats/engine/Rle.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteBuffer packed;
    RleEncode(packed, data, size);
    std::vector<uint8_t> unpacked(size);
    MemorySource in(packed.Data(), packed.Size());
    if (packed.Failed() || RleDecode(unpacked.data(), in, static_cast<int64_t>(size)) != 0 ||
        unpacked != std::vector<uint8_t>(data, data + size))
        std::abort();
    return 0;
}
