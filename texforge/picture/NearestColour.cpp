/*
 * Finds the closest palette entry by squared RGB distance. A query maps its colour to a 5:5:5
 * cell; the cell's first query filters the usable entries into a list in the shared pool, and
 * later ones search just that list. The palette is held by pointer and finished lists are not
 * rebuilt, so it must outlive the object and stay unchanged.
 */
#include "picture/NearestColour.h"

#include "picture/ColourCells.h"
#include "picture/ColourWord.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

int32_t Channel(uint32_t colour, int k)
{
    return static_cast<int32_t>((colour >> (16 - 8 * k)) & 0xFF);
}

int32_t Distance(uint32_t a, uint32_t b)
{
    int32_t sum = 0;
    for (int k = 0; k < 3; ++k) {
        const int32_t d = Channel(a, k) - Channel(b, k);
        sum += d * d;
    }
    return sum;
}

} // namespace

NearestColour::NearestColour(const uint32_t* palette, int32_t paletteSize) : palette(palette)
{
    for (int32_t i = 0; i < paletteSize && i < 256; ++i) {
        if (palette[i] != kColourKey)
            usable[usableCount++] = static_cast<uint8_t>(i);
    }
    cellStart = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * kColourCells));
    cellCount = static_cast<uint8_t*>(std::malloc(kColourCells));
    // Bytes of 0xFF make each offset -1, the mark of a cell without a list.
    if (cellStart)
        std::memset(cellStart, 0xFF, sizeof(int32_t) * kColourCells);
}

NearestColour::~NearestColour()
{
    std::free(cellStart);
    std::free(cellCount);
    std::free(pool);
}

int NearestColour::IndexOf(uint32_t colour)
{
    if (usableCount == 0)
        return 0;
    const int32_t cell = ColourCell(colour);
    if (cellStart && cellCount && (cellStart[cell] >= 0 || ListCandidates(cell)))
        return Nearest(colour, pool + cellStart[cell], cellCount[cell] + 1);
    // Out of memory: the whole palette, which gives the same answer slowly.
    return Nearest(colour, usable, usableCount);
}

bool NearestColour::ListCandidates(int32_t cell)
{
    // Room for a full list is secured first, so the filling loop needs no check. Growth may move
    // the pool, which is why cells keep offsets and not pointers.
    if (poolCapacity - poolUsed < usableCount) {
        const int64_t grown = poolCapacity * 2 + 4096;
        uint8_t* bigger = static_cast<uint8_t*>(std::realloc(pool, static_cast<size_t>(grown)));
        if (!bigger)
            return false;
        pool = bigger;
        poolCapacity = grown;
    }
    // The cell spans [low, low + 7] in each channel.
    int32_t low[3];
    for (int k = 0; k < 3; ++k)
        low[k] = ((cell >> (10 - 5 * k)) & 31) << 3;
    int32_t nearestFar[256]; // per usable entry: squared distance to the cell's nearest point
    int32_t bound = -1;      // the smallest squared distance to the cell's farthest point
    for (int32_t i = 0; i < usableCount; ++i) {
        int32_t nearest = 0, farthest = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = Channel(palette[usable[i]], k);
            const int32_t below = low[k] - v;       // > 0: the entry lies below the cell
            const int32_t above = v - (low[k] + 7); // > 0: the entry lies above it
            const int32_t inside = below > 0 ? below : above > 0 ? above : 0;
            // Distance to the farther end of the cell: with low 8, v = 11 gives below -3 and far
            // 15 - 11 = 4, while v = 12 gives below -4 and far 12 - 8 = 4.
            const int32_t far = below > -4 ? low[k] + 7 - v : v - low[k];
            nearest += inside * inside;
            farthest += far * far;
        }
        nearestFar[i] = nearest;
        if (bound < 0 || farthest < bound)
            bound = farthest;
    }
    uint8_t* list = pool + poolUsed;
    int32_t count = 0;
    for (int32_t i = 0; i < usableCount; ++i) {
        // The entry that set the bound passes too, so the list is never empty. Equality stays in
        // because a lower index may win the tie.
        if (nearestFar[i] <= bound)
            list[count++] = usable[i];
    }
    cellStart[cell] = static_cast<int32_t>(poolUsed);
    // Less one, so that 256 candidates still fit the byte.
    cellCount[cell] = static_cast<uint8_t>(count - 1);
    poolUsed += count;
    return true;
}

int NearestColour::Nearest(uint32_t colour, const uint8_t* candidates, int32_t count) const
{
    int best = candidates[0];
    int32_t bestDistance = Distance(palette[best], colour);
    for (int32_t i = 1; i < count && bestDistance > 0; ++i) {
        const int32_t distance = Distance(palette[candidates[i]], colour);
        // Strictly less: candidates come in ascending index order, so the lowest index wins a tie.
        if (distance < bestDistance) {
            best = candidates[i];
            bestDistance = distance;
        }
    }
    return best;
}
