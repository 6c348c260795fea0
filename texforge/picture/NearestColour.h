#pragma once

#include <cstdint>

// Exact nearest-colour search over a palette: the entry with the smallest
// squared RGB distance, the lowest index on equal distances, the colour key
// never. For each 5:5:5 cell it keeps, from its first query on, the entries
// that can be nearest to some colour of the cell (those no farther from the
// cell than the worst case of the entry best placed for it), so a query
// weighs a handful of entries instead of the whole palette.
class NearestColour {
public:
    NearestColour(const uint32_t* palette, int32_t paletteSize);
    NearestColour(const NearestColour&) = delete;
    NearestColour& operator=(const NearestColour&) = delete;
    ~NearestColour();

    // Index of the entry nearest to colour (0x00RRGGBB); 0 when the palette
    // has no entry but the key.
    int IndexOf(uint32_t colour);

private:
    // Lists the candidates of a cell in the pool; false when out of memory.
    bool ListCandidates(int32_t cell);
    int Nearest(uint32_t colour, const uint8_t* candidates, int32_t count) const;

    const uint32_t* palette;
    uint8_t usable[256]; // indices of the entries other than the key
    int32_t usableCount = 0;
    int32_t* cellStart = nullptr; // per cell: offset of its list in the pool, -1 before its first query
    uint8_t* cellCount = nullptr; // per cell: candidates in its list, less one
    uint8_t* pool = nullptr;
    int64_t poolUsed = 0;
    int64_t poolCapacity = 0;
};
