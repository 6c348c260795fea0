#pragma once

#include <cstdint>

// Allocation of the planes a Picture owns. Every plane, whoever allocates it,
// comes from here and goes back through Picture::Free. Planes are zero-filled;
// null when the count is not positive, too large, or memory runs out.
uint32_t* NewColourPlane(int64_t count);
uint8_t* NewIndexPlane(int64_t count);
void DeletePlane(uint32_t* plane);
void DeletePlane(uint8_t* plane);
