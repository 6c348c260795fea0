#pragma once

#include <cstddef>
#include <cstdint>

// Window constants shared by the LZSS encoder and decoder.
namespace lzss {

constexpr int kWindowSize = 4096;                       // ring positions are taken modulo this
constexpr int kMaxMatch = 18;                           // longest reference and look-ahead length
constexpr int kThreshold = 2;                           // longer matches than this become references
constexpr int kStartPosition = kWindowSize - kMaxMatch; // ring position of the first byte
constexpr uint8_t kFillByte = 0x20;                     // ring content before the first byte
constexpr int kPositionMask = kWindowSize - 1;

// The checksum adds every unpacked byte as a signed value, wrapping at 2^32.
inline uint32_t AddToChecksum(uint32_t sum, uint8_t byte)
{
    return sum + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
}

// The checksum of size unpacked bytes.
inline uint32_t Checksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = AddToChecksum(sum, data[i]);
    return sum;
}

} // namespace lzss
