#pragma once

#include "picture/ColourWord.h"
#include "picture/Planes.h"

#include <cstdint>
#include <string>
#include <vector>

class ProducedBytes;

// What the alpha byte of a colour plane means and how palette mapping treats
// it: the picture's flags of the same names.
struct AlphaConvention {
    bool alphaIsOpacity = false;
    bool premultiplied = false;
    bool hardAlpha = false;
};

// Straight colours with the file's opacity in the alpha byte: a colour picture
// as every reader loads it.
constexpr AlphaConvention kLoadedOpacity{true, false, false};

// The one in-memory image of the converter. It owns its planes, its palette
// lookup cache and its required-colour list and releases them explicitly in
// Free(); it is never copied. Operations that can fail return 0 or -1;
// resampling operations return false and leave the picture as it was.
//
// The readers and writers of each file format are functions of that format
// (formats/), the palette builder and sorter belong to the quantizer
// (quantizer/); all of them work on the fields below.
class Picture {
public:
    // The required-colour list grows by this many entries when it is full.
    static constexpr size_t kRequiredColourStep = 64;

    Picture() { Reset(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { Free(); }

    // --- Lifecycle -----------------------------------------------------------
    void Free();
    void FreeLookupCache();
    int MakeTransparent();
    void InvertAlpha();
    void UseTransparency();
    void UseOpacity();
    void CollectPaletteColours(const Picture& source);
    bool HasContent() const { return indices != nullptr || pixels != nullptr; }

    // Take plane as the picture's only plane, releasing the ones it held, at
    // the size given. A colour plane comes with its alpha convention; the
    // palette stays as it is, so a colour plane made from a palette (a PAC
    // source expanded and resized) keeps it for the writer. An index plane
    // indexes the first paletteSize entries of palette, which the caller has
    // filled; its colours are premultiplied, alpha as transparency, and
    // hardAlpha stays as it was.
    void Adopt(ColourPlane plane, int32_t newWidth, int32_t newHeight, AlphaConvention convention);
    void Adopt(IndexPlane plane, int32_t newWidth, int32_t newHeight, int32_t newPaletteSize);
    AlphaConvention Convention() const { return {alphaIsOpacity, premultiplied, hardAlpha}; }
    // The index plane handed out, the colour plane kept (a texture writer
    // packs the indices of a level while it halves the colours for the next),
    // and an index plane of the current size and palette taken back beside
    // the colour plane, as palette mapping leaves a picture.
    IndexPlane TakeIndices();
    void AdoptMappedIndices(IndexPlane plane);

    // --- Pixel conversions and channel analysis -----------------------------
    void ReplaceCyanKey();
    void Expand();
    bool IsGrey() const;
    // Not a plain query: a palettised picture is expanded to its colour plane
    // first, and stays expanded.
    uint32_t AverageColour();
    void UpdateAverageColour();

    // --- Error-diffusion palette mapping ------------------------------------
    // With rows, each row of indices is told to it as soon as it is mapped,
    // for a level encoder that follows the mapping.
    void MapToPalette(ProducedBytes* rows = nullptr);
    // As MapToPalette, with each dithered colour given its exactly nearest
    // entry (never the key) instead of the answer cached for its 5:5:5 cell.
    void MapToPaletteExactly(ProducedBytes* rows = nullptr);
    int NearestPaletteIndex(uint32_t colour, int32_t n) const;
    int PaletteIndexOf(uint32_t colour);

    // --- Mip chain and resampling -------------------------------------------
    // LimitAspect and ResizeTo never grow a picture past the size bound of
    // picture/SizeBound.h: they refuse before the first doubling.
    bool HalveMip();
    // As HalveMip, with each colour channel of a straight (not premultiplied)
    // picture averaged by the opacity of the four texels, so that the colour
    // of transparent texels does not darken their neighbours; a block with no
    // opacity keeps the plain mean, and alpha is averaged as HalveMip does.
    bool HalveMipByOpacity();
    bool HalveWidth();
    bool HalveHeight();
    bool DoubleWidth();
    bool DoubleHeight();
    bool LimitAspect();
    void ResizeTo(int32_t newWidth, int32_t newHeight);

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
    std::vector<uint32_t> requiredColours;
    uint8_t* lookupCache = nullptr; // 32768 cells keyed by 5:5:5 RGB

    // Number of texels; 64-bit so that hostile sizes cannot overflow.
    int64_t PixelCount() const { return static_cast<int64_t>(width) * height; }

private:
    // Clears the record without releasing anything: only for the constructor,
    // since planes it dropped would leak.
    void Reset();
    // Releases both planes and takes the ones given, at their size.
    void TakePlanes(uint8_t* newIndices, uint32_t* newPixels, int32_t newWidth, int32_t newHeight);
};

// True for "#transparent#" (letter case ignored): the source name of an 8 x 8
// fully transparent picture that no file holds.
bool IsTransparentName(const std::string& name);
