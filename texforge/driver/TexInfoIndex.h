#pragma once

#include "driver/TexInfoEntry.h"

#include <cstdint>
#include <string>
#include <vector>

// A hash index over the size table, so that a lookup costs the same for a
// table of a million entries as for one of ten. Names are compared as the
// table compares them: within the 32-character field, up to its first zero,
// letter case ignored. Where several entries share a name, the index leads to
// the first of them, as a search from the start of the table would.
//
// The index holds positions only; the entries stay in the table, which the
// caller passes to every call. Should memory run out while the index grows,
// it falls back to searching the table from the start: slower, never wrong.
class TexInfoIndex {
public:
    // Indexes the first count entries of table afresh.
    void Rebuild(const TexInfoEntry* table, int32_t count);
    // Adds table[position], just appended.
    void Add(const TexInfoEntry* table, int32_t position);
    // The position of the first entry named name, -1 when there is none.
    int32_t Find(const TexInfoEntry* table, const std::string& name) const;

private:
    bool Insert(const TexInfoEntry* table, int32_t position);
    bool Grow(const TexInfoEntry* table);

    std::vector<int32_t> slots; // positions, -1 for an empty slot; a power of two long
    int32_t indexed = 0;        // entries the index covers: those before it are all in
    int32_t count = 0;          // entries of the table, indexed or not
    bool usable = true;
};
