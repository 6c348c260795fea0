#pragma once

#include <cstdint>
#include <string>

// One record of TexInfo.bin (40 bytes in the file, little-endian).
struct TexInfoEntry {
    char name[32];     // destination file name; need not be zero-terminated
    int16_t reserved1; // not used here; 0 in entries created here
    int16_t maxSize;   // largest allowed edge; 0: no limit
    int32_t reserved2; // not used here; 0 in entries created here
};

class ByteSource;

// Locates TexInfo.bin through the machine setting and reads it when it is newer
// than the last load.
void LoadTexInfo();

// Replaces the table with the whole 40-byte records of in; a trailing piece
// shorter than a record is ignored.
void ReadTexInfo(ByteSource& in);

// The entry for name (letter case ignored). When there is none, a new entry
// with maxSize 1024 is added to the table and returned. Null only when memory
// runs out.
TexInfoEntry* FindOrAddTexInfo(const std::string& name);

// maxSize of the entry for the path's file name, added as FindOrAddTexInfo
// does when the table has none.
int32_t SizeLimitFor(const std::string& path);
