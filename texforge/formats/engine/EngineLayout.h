#pragma once

#include <cstdint>

// Fixed values of the PAC and PAA texture files.

// Tag records: a signature, a name and a payload length, each a little-endian
// uint32. The four-character codes read as little-endian integers.
constexpr uint32_t kTagSignature = 0x54414747;     // "GGAT"
constexpr uint32_t kAverageColourTag = 0x41564743; // "CGVA", payload: one colour word
constexpr uint32_t kAverageColourTagLength = 4;

// PAA magic words: the pixel layout of every level in the file.
constexpr int32_t kPaaMagic4444 = 0x4444; // ARGB 4:4:4:4
constexpr int32_t kPaaMagic88 = 0x8080;   // alpha-grey 8:8

// The two words in front of an LZSS-packed PAC level; a run-length level starts
// directly with its width.
constexpr int32_t kLzssMarker1 = 1234;
constexpr int32_t kLzssMarker2 = 8765;

constexpr int32_t kMaxPaletteCount = 256;

// Six zero bytes close the chain of levels.
constexpr int kEndMarkerBytes = 6;

// Limits of the level header fields (uint16 edges, uint24 packed size).
constexpr int32_t kMaxLevelEdge = 0xFFFF;
constexpr int64_t kMaxPackedLevelSize = 0xFFFFFF;
