/*
 * Finds table entries by name through open addressing with linear probing. Rebuild and Add feed
 * positions to Insert, which grows the slots when needed, and Find probes from the same hash.
 * Hashing and comparison both fold case and stop at the same length, so equal names start at the
 * same slot.
 */
#include "driver/TexInfoIndex.h"

#include <cctype>
#include <new>

namespace {

constexpr size_t kNameField = sizeof(TexInfoEntry{}.name);

// The name of an entry as the table compares it: up to the first zero of the
// field, at most the whole field.
size_t NameLength(const TexInfoEntry& entry)
{
    size_t length = 0;
    while (length < kNameField && entry.name[length] != '\0')
        ++length;
    return length;
}

unsigned char Folded(char c)
{
    // The inner cast matters: std::tolower is undefined for negative values, which a plain char
    // can hold.
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

// FNV-1a over the letters folded to lower case.
uint64_t HashName(const char* name, size_t length)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= Folded(name[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SameName(const TexInfoEntry& entry, const char* name, size_t length)
{
    if (NameLength(entry) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (Folded(entry.name[i]) != Folded(name[i]))
            return false;
    }
    return true;
}

} // namespace

void TexInfoIndex::Rebuild(const TexInfoEntry* table, int32_t tableCount)
{
    slots.clear();
    indexed = 0;
    count = tableCount;
    usable = true;
    // Ascending order lets the first of several equal names take the slot.
    for (int32_t position = 0; position < tableCount; ++position) {
        if (!Insert(table, position)) {
            usable = false;
            return;
        }
    }
}

void TexInfoIndex::Add(const TexInfoEntry* table, int32_t position)
{
    // Updated even when the index is unusable, because Find then searches count entries directly.
    count = position + 1;
    if (usable && !Insert(table, position))
        usable = false;
}

bool TexInfoIndex::Insert(const TexInfoEntry* table, int32_t position)
{
    // At most half full, so that probes stay short.
    if ((static_cast<size_t>(indexed) + 1) * 2 > slots.size() && !Grow(table))
        return false;
    const TexInfoEntry& entry = table[position];
    const size_t length = NameLength(entry);
    // The length is a power of two, so the mask wraps the probe: with 64 slots, slot 63 is
    // followed by 0.
    const size_t mask = slots.size() - 1;
    for (size_t slot = HashName(entry.name, length) & mask;; slot = (slot + 1) & mask) {
        if (slots[slot] < 0) {
            slots[slot] = position;
            break;
        }
        // A later entry of a name already indexed is never found first.
        if (SameName(table[slots[slot]], entry.name, length))
            break;
    }
    // Duplicates count too, so this is a position bound, not a number of filled slots. With 64
    // slots, 32 entries fit; the 33rd needs 66 and doubles them first.
    indexed = position + 1;
    return true;
}

bool TexInfoIndex::Grow(const TexInfoEntry* table)
{
    std::vector<int32_t> grown;
    try {
        grown.assign(slots.empty() ? 64 : slots.size() * 2, -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Swapped only after the allocation succeeded, so a failure leaves the old slots intact.
    slots.swap(grown);
    const int32_t entries = indexed;
    // Insert counts up again from zero. The old entries fill at most a quarter of doubled slots,
    // so these calls never grow again.
    indexed = 0;
    for (int32_t position = 0; position < entries; ++position)
        Insert(table, position);
    return true;
}

int32_t TexInfoIndex::Find(const TexInfoEntry* table, const std::string& name) const
{
    // Longer names match no field.
    if (name.size() > kNameField)
        return -1;
    if (!usable) {
        for (int32_t position = 0; position < count; ++position) {
            if (SameName(table[position], name.data(), name.size()))
                return position;
        }
        return -1;
    }
    // Without slots the mask would wrap to the largest size_t and the probe would read out of
    // range.
    if (slots.empty())
        return -1;
    const size_t mask = slots.size() - 1;
    // Ends at an empty slot, which exists because at least half of them stay empty.
    for (size_t slot = HashName(name.data(), name.size()) & mask; slots[slot] >= 0; slot = (slot + 1) & mask) {
        if (SameName(table[slots[slot]], name.data(), name.size()))
            return slots[slot];
    }
    return -1;
}
