#pragma once

#include "picture/GrowableArray.h"

#include <cstdint>
#include <string>

class ByteSink;
struct ColourCount;

// Colour words are 0xTTRRGGBB: blue in bits 0-7, green 8-15, red 16-23 and
// the alpha byte in 24-31. The alpha byte holds opacity (255 = opaque) when a
// picture's alphaIsOpacity is set, transparency (0 = opaque) when it is clear.
constexpr uint32_t kColourKey = 0x00FF00FF;        // magenta: the palette entry of transparent texels
constexpr uint32_t kCyanKey = 0x0000FFFF;          // accepted in source palettes, rewritten to magenta
constexpr uint32_t kTransparentBlack = 0xFF000000; // a key texel expanded to a colour

// The one in-memory image of the converter. It owns its planes, its palette
// lookup cache and its required-colour list and releases them explicitly in
// Free(); it is never copied. Operations that can fail return 0 or -1;
// resampling operations return false and leave the picture as it was.
class Picture {
public:
    Picture() { Reset(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { Free(); }

    // --- Record, lifecycle and load/save dispatch ---------------------------
    void Reset();
    void Free();
    void FreeLookupCache();
    int Load(const std::string& name);
    int Save(const std::string& name);
    int MakeTransparent();
    void InvertAlpha();
    void UseTransparency();
    void UseOpacity();
    void CollectPaletteColours(const Picture& source);
    bool HasContent() const { return indices != nullptr || pixels != nullptr; }

    // --- Pixel conversions and channel analysis -----------------------------
    void ReplaceCyanKey();
    void Expand();
    bool IsGrey() const;
    uint32_t AverageColour();
    void UpdateAverageColour();

    // --- Error-diffusion palette mapping ------------------------------------
    void MapToPalette();
    int NearestPaletteIndex(uint32_t colour, int32_t n) const;
    int PaletteIndexOf(uint32_t colour);

    // --- Mip chain and resampling -------------------------------------------
    // LimitAspect and ResizeTo never grow a picture past the size bound of
    // picture/SizeBound.h: they refuse before the first doubling.
    bool HalveMip();
    bool HalveWidth();
    bool HalveHeight();
    bool DoubleWidth();
    bool DoubleHeight();
    bool LimitAspect();
    void ResizeTo(int32_t newWidth, int32_t newHeight);

    // --- Palette quantizer and sorting --------------------------------------
    void BuildPalette();
    bool CountColours(GrowableArray<ColourCount>& colours) const;
    int SortPalette();

    // --- Readers ------------------------------------------------------------
    int LoadTga(const std::string& name);
    int LoadGif(const std::string& name);
    int LoadPac(const std::string& name);
    int LoadPaa(const std::string& name);

    // --- Writers ------------------------------------------------------------
    // SavePac and SavePaa* write a file through WritePac and WritePaa*, which
    // write the same bytes to any sink (memory included).
    int SaveTga(const std::string& name);
    int SavePac(const std::string& name, bool compress);
    int SavePaa4444(const std::string& name);
    int SavePaa88(const std::string& name);
    int WritePac(ByteSink& out, bool compress);
    int WritePaa4444(ByteSink& out);
    int WritePaa88(ByteSink& out);
    int WriteTags(ByteSink& out);
    int WritePalette(ByteSink& out) const;
    int WriteEmptyPalette(ByteSink& out) const;
    int WritePacLevel(ByteSink& out, bool compress) const;
    int WritePaa4444Level(ByteSink& out) const;
    int WritePaa88Level(ByteSink& out) const;

    // --- Fields -------------------------------------------------------------
    bool hardAlpha = false; // threshold alpha without spreading its error
    int32_t width = 0;
    int32_t height = 0;
    uint32_t palette[256] = {}; // entries 0x00RRGGBB
    int32_t paletteSize = 0;    // 0: no palette
    uint32_t averageColour = 0;
    uint8_t* indices = nullptr; // width x height palette indices, row-major
    uint32_t* pixels = nullptr; // width x height colour words, row-major
    bool premultiplied = false;
    bool alphaIsOpacity = false;
    GrowableArray<uint32_t> requiredColours;
    uint8_t* lookupCache = nullptr; // 32768 cells keyed by 5:5:5 RGB

    // Number of texels; 64-bit so that hostile sizes cannot overflow.
    int64_t PixelCount() const { return static_cast<int64_t>(width) * height; }
};

// True for "#transparent#" (letter case ignored): the source name of an 8 x 8
// fully transparent picture that no file holds.
bool IsTransparentName(const std::string& name);

// Free functions on colour words.
uint32_t LerpColour(uint32_t a, uint32_t b, float x);
uint32_t Average2(uint32_t a, uint32_t b);
uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
uint32_t UnpremultiplyColour(uint32_t colour);
