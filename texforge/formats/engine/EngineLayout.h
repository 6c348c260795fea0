#pragma once

#include <cstdint>

// The layout of the PAC and PAA texture files, which every reader and writer
// of them (and the texinfo inspector) follows. All numbers are little-endian.
//
//   PAA only   uint16 magic: the pixel layout of every level (a file without
//              one is 4:4:4:4 and starts with its tags or palette)
//   tags       records of uint32 signature "GGAT", uint32 name, uint32
//              payload length and the payload, for as long as the signature
//              repeats (grey PAA files carry none)
//   palette    uint16 count and count 24-bit colours 0xRRGGBB (PAA: count 0)
//   levels     from the largest mip level down, each:
//                PAC with LZSS only: uint16 kLzssMarker1, uint16 kLzssMarker2
//                uint16 width, uint16 height, uint24 packed size,
//                the packed bytes (LZSS, or run-length packets in a PAC
//                without the markers)
//   end        kEndMarkerBytes zero bytes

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

// The fields in front of a level's packed data, as a reader finds them.
struct LevelHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t packedSize = 0; // as stored: the decoders run on the unpacked size instead
    bool lzss = true;       // PAC levels without the marker words are run-length packed
};
