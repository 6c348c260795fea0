#pragma once

#include "driver/TexInfoEntry.h"
#include "driver/TexInfoIndex.h"
#include "driver/GrowableArray.h"

#include <cstdint>
#include <string>
#include <vector>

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

    // Reads the table file named outright (-texinfo=, TEXFORGE_TEXINFO).
    // Unlike one the machine setting leads to, it has to be there and whole:
    // false, with the reason recorded, when it cannot be read or ends inside
    // a record (the table is then left empty).
    bool LoadNamedTexInfo(const std::string& path);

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

    // The entries that lookups for the paths' file names find, each once, in
    // table order: a table of just these gives those paths the same limits
    // as the whole table (names it lacks get 1024 from either). Adds nothing.
    std::vector<TexInfoEntry> EntriesFor(const std::vector<std::string>& paths) const;

private:
    // Empties the table and its index together.
    void Clear();

    GrowableArray<TexInfoEntry> entries;
    uint64_t loadedTime = 0; // the file's time at its last load
    TexInfoIndex index;
};
