#pragma once

#include "driver/TexInfoEntry.h"
#include "driver/TexInfoIndex.h"
#include "picture/GrowableArray.h"

#include <cstdint>
#include <string>

class ByteSource;

// The size table of a run: the records of TexInfo.bin, with the index that
// finds them by name, and the entries that lookups of new names add (the file
// is never written).
class SizeTable {
public:
    SizeTable() = default;
    SizeTable(const SizeTable&) = delete;
    SizeTable& operator=(const SizeTable&) = delete;

    // Locates TexInfo.bin through the machine setting and reads it when it is
    // newer than the last load.
    void LoadTexInfo();

    // Replaces the table with the whole 40-byte records of in; a trailing
    // piece shorter than a record is ignored.
    void ReadTexInfo(ByteSource& in);

    // The entry for name (letter case ignored). When there is none, a new
    // entry with maxSize 1024 is added to the table and returned. Null only
    // when memory runs out.
    TexInfoEntry* FindOrAddTexInfo(const std::string& name);

    // maxSize of the entry for the path's file name, added as
    // FindOrAddTexInfo does when the table has none.
    int32_t SizeLimitFor(const std::string& path);

private:
    GrowableArray<TexInfoEntry> entries;
    uint64_t loadedTime = 0; // the file's time at its last load
    TexInfoIndex index;
};
