#pragma once

#include "picture/CandidateGroups.h"
#include "picture/ColourCells.h"

#include <cstdint>

// Exact nearest-colour search over a palette: the entry with the smallest
// squared RGB distance, the lowest index on equal distances, the colour key
// never. For each 5:5:5 cell it keeps, from its first query on, the entries
// that can be nearest to some colour of the cell (those no farther from the
// cell than the worst case of the entry best placed for it), so a query
// weighs a handful of entries instead of the whole palette, four at once (a
// list is padded to whole groups with copies of its last candidate).
class NearestColour {
public:
    NearestColour(const uint32_t* palette, int32_t paletteSize);
    NearestColour(const NearestColour&) = delete;
    NearestColour& operator=(const NearestColour&) = delete;
    ~NearestColour();

    // Index of the entry nearest to colour (0x00RRGGBB); 0 when the palette
    // has no entry but the key.
    int IndexOf(uint32_t colour)
    {
        if (usableCount == 0)
            return 0;
        const int32_t cell = ColourCell(colour);
        if (cellStart && cellGroups && (cellStart[cell] >= 0 || ListCandidates(cell)))
            return NearestCandidate(colour, pool + cellStart[cell], cellGroups[cell]);
        // Out of memory: the whole palette, which gives the same answer slowly.
        return NearestCandidate(colour, usable, usableGroups);
    }

private:
    // Lists the candidates of a cell in the pool; false when out of memory.
    bool ListCandidates(int32_t cell);
    // Per candidate in groups of four, the squared distances from the cell
    // that spans [low, low + 7] in each channel (low as 0x00RRGGBB) to its
    // nearest point and to its farthest one.
    static void CellDistances(const uint32_t* candidates, int32_t groups, uint32_t low, int32_t* nearest,
                              int32_t* farthest);

    uint32_t usable[256]; // the entries other than the key, as candidates, padded to whole groups
    int32_t usableCount = 0;
    int32_t usableGroups = 0;
    int32_t* cellStart = nullptr;  // per cell: offset of its list in the pool, -1 before its first query
    uint8_t* cellGroups = nullptr; // per cell: groups of four candidates in its list
    uint32_t* pool = nullptr;
    int64_t poolUsed = 0;
    int64_t poolCapacity = 0;
};
