#pragma once

#include <cstdint>
#include <memory>

// Allocation of the planes a Picture owns. Every plane, whoever allocates it,
// comes from here and goes back through Picture::Free. Planes are zero-filled;
// null when the count is not positive, too large, or memory runs out.
uint32_t* NewColourPlane(int64_t count);
uint8_t* NewIndexPlane(int64_t count);
uint16_t* NewWordPlane(int64_t count);
void DeletePlane(uint32_t* plane);
void DeletePlane(uint8_t* plane);
void DeletePlane(uint16_t* plane);

// A plane on its way between its allocation and a Picture (or a texture
// writer): a reader hands over what it read, a writer the level it packs.
// A word plane holds the 16-bit texels of a PAA level, each as the file
// stores it (low byte first); no picture holds one.
struct PlaneDeleter {
    void operator()(uint32_t* plane) const { DeletePlane(plane); }
    void operator()(uint8_t* plane) const { DeletePlane(plane); }
    void operator()(uint16_t* plane) const { DeletePlane(plane); }
};
using ColourPlane = std::unique_ptr<uint32_t[], PlaneDeleter>;
using IndexPlane = std::unique_ptr<uint8_t[], PlaneDeleter>;
using WordPlane = std::unique_ptr<uint16_t[], PlaneDeleter>;
