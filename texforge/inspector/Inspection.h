#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What texinfo finds in a texture or picture file: its format and layout, its
// palette and average colour, and for every level its size, its packing and
// whether it unpacks.

// The checksum that ends an LZSS level: none for the other codings, unchecked
// when the data broke off before it.
enum class Checksum { None, Holds, Fails, Unchecked };

struct LevelFacts {
    int32_t width = 0;
    int32_t height = 0;
    int64_t packedSize = -1; // the level record's packed size; -1 when the format states none
    const char* coding = ""; // "LZSS", "RLE", "raw" or "LZW"
    Checksum checksum = Checksum::None;
    bool unpacks = false; // every texel unpacked (and the checksum, if any, holds)
    std::string damage;   // what is wrong with the level; empty when nothing
};

struct FileFacts {
    std::string path;
    const char* format = ""; // "PAC", "PAA", "TGA", "GIF", "PNG" or "JPEG"; empty when unknown
    std::string layout;
    int32_t paletteSize = 0;
    bool hasAverageColour = false;
    uint32_t averageColour = 0; // a colour word with opacity in its alpha byte
    std::vector<LevelFacts> levels;
    std::string damage; // what is wrong outside the levels' data; empty when nothing
    // Why the file could not be opened at all (it is then not described);
    // empty when it could.
    std::string openFailure;

    bool Damaged() const;
};

class ByteSource;

// Examines one file, chosen by its extension as the converter loads it.
FileFacts InspectFile(const std::string& path);

// Examines the bytes of in as the file name would be examined (a fuzz target
// reads them from memory).
FileFacts InspectBytes(const std::string& name, ByteSource& in);

// The PAC and PAA walkers: every level is unpacked and checked.
void InspectPac(FileFacts& facts, ByteSource& in);
void InspectPaa(FileFacts& facts, ByteSource& in);

// TGA and GIF pictures, read with the converter's own readers; PNG and JPEG
// pictures, read as the converter reads them.
void InspectTga(FileFacts& facts, ByteSource& in);
void InspectGif(FileFacts& facts, ByteSource& in);
void InspectPng(FileFacts& facts, ByteSource& in);
void InspectJpeg(FileFacts& facts, ByteSource& in);
