#pragma once

// The platform's image codecs: libspng and libjpeg-turbo on POSIX, the Windows
// Imaging Component on Windows. They only turn PNG and JPEG bytes into samples
// and samples into PNG bytes; what the converter makes of them (the size
// bound, the reduction of 16-bit samples, the scan limit, the words of a
// failure) is the business of the format files, so both platforms follow one
// set of rules.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Why a codec gave up.
enum class CodecFault {
    None,
    Truncated,   // the data ends early
    Damaged,     // the data breaks the format (detail says how)
    Unsupported, // valid, but a variant the codec cannot decode
    NoMemory,
};

struct CodecStatus {
    CodecFault fault = CodecFault::None;
    std::string detail; // the codec's own words, for the reason shown to the user
    bool inHeader = false; // the fault was found before any sample data
};

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;   // 1, 2, 4, 8 or 16
    int colourType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    bool interlaced = false;
};

// Decodes a PNG file held in memory. The bytes must outlive the decoder.
class PngDecoder {
public:
    PngDecoder(const uint8_t* data, size_t size);
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;
    ~PngDecoder();

    // Reads the header; nothing of the size of the picture is allocated.
    bool ReadHeader(PngHeader& header);

    // Decodes the whole image as red, green, blue, alpha samples (the
    // transparency chunk applied, colour-space chunks ignored), rows top first:
    // 8 bits each, or 16 bits each in host byte order when sixteenBits is set.
    // out holds exactly width x height x 4 samples.
    bool Decode(void* out, size_t size, bool sixteenBits);

    // For a palette file: its palette as colour words A<<24 | R<<16 | G<<8 | B,
    // the alpha from the transparency chunk (255 where it gives none); returns
    // the number of entries, -1 on failure.
    int ReadPalette(uint32_t (&entries)[256]);

    // For a palette file: its palette indices as the file stores them (an index
    // may lie past the palette's end), rows top first, packed 1, 2, 4 or 8 bits
    // each (the header's bit depth), high bits first, each row starting on a
    // byte. out holds exactly width x height bytes, room to unpack them in place.
    bool DecodeIndices(uint8_t* out, size_t size);

    const CodecStatus& Status() const { return status; }

    struct State; // the codec's own, defined by the platform

private:
    std::unique_ptr<State> state;
    CodecStatus status;
};

struct JpegHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 0; // 1 grey, 3 YCbCr or RGB, 4 CMYK or YCCK
    bool progressive = false; // not the codec's: the JPEG reader finds it in the markers
};

// Decodes a JPEG file held in memory. The bytes must outlive the decoder.
class JpegDecoder {
public:
    JpegDecoder(const uint8_t* data, size_t size);
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
    ~JpegDecoder();

    bool ReadHeader(JpegHeader& header);

    // Decodes the whole image, rows top first: red, green, blue bytes for a
    // grey or colour file, or cyan, magenta, yellow, black bytes as the file
    // stores them (Adobe's inverted convention) for a four-component one.
    // out holds exactly width x height x (3 or 4) bytes.
    bool Decode(uint8_t* out, size_t size);

    const CodecStatus& Status() const { return status; }

    struct State; // the codec's own, defined by the platform

private:
    std::unique_ptr<State> state;
    CodecStatus status;
};

// Where an encoder puts its bytes. Put returns false when they could not be
// kept, which ends the encoding.
class EncodedBytes {
public:
    virtual ~EncodedBytes() = default;
    virtual bool Put(const void* data, size_t size) = 0;
};

// Encodes width x height 8-bit samples, rows top first, as a PNG file: red,
// green, blue and alpha bytes when alpha is set, else red, green and blue.
bool EncodePng(const uint8_t* samples, uint32_t width, uint32_t height, bool alpha, EncodedBytes& out,
               CodecStatus& status);
