#pragma once

#include <cstdint>

// The 16-bit pixel layouts of PAA levels and the colour words they come from
// and go to. Colours hold opacity in their alpha byte.

// The Pack functions write each texel's 16-bit word as a level stores it, low
// byte first.

// ARGB 4:4:4:4: each channel becomes RoundToNibble(value), but a byte n * 17
// that a field widens to packs back to n.
void PackArgb4444(uint16_t* words, const uint32_t* pixels, int32_t width, int32_t height);
// Each 4-bit field n becomes the byte n * 17 (so 15 reads back as 255).
void ExpandArgb4444(uint32_t* pixels, const uint16_t* words, int64_t count);

// Alpha-grey 8:8: alpha in the high byte, the luma-weighted grey in the low one.
void PackAlphaGrey88(uint16_t* words, const uint32_t* pixels, int32_t width, int32_t height);
// The grey byte goes to red, green and blue alike.
void ExpandAlphaGrey88(uint32_t* pixels, const uint16_t* words, int64_t count);
