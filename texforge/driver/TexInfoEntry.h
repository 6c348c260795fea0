#pragma once

#include <cstdint>

// One record of TexInfo.bin (40 bytes in the file, little-endian).
struct TexInfoEntry {
    char name[32];     // destination file name; need not be zero-terminated
    int16_t reserved1; // not used here; 0 in entries created here
    int16_t maxSize;   // largest allowed edge; 0: no limit
    int32_t reserved2; // not used here; 0 in entries created here
};
