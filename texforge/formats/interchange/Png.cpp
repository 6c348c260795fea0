/*
 * Turns PNG files into planes of colour words and back, leaving the decoding and encoding to the
 * platform's codec. Reading takes the whole input into memory, has the header read, then checks
 * the edges, the chunks and the image data before a plane is allocated; one of three decoders,
 * chosen by colour type and bit depth, fills it. Writing looks for transparency, repacks the words
 * as RGB or RGBA bytes and hands them to the encoder, whose output reaches the sink through a
 * small adapter.
 */
#include "formats/interchange/Png.h"

#include "formats/interchange/CodedPicture.h"
#include "formats/interchange/PackedIndices.h"
#include "formats/interchange/PngImageData.h"
#include "formats/stream/ByteSource.h"
#include "formats/stream/ByteSink.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"

#include <climits>
#include <new>
#include <utility>

namespace {

// Truncation is worded by where the codec stopped; a fault other than truncation or lack of memory
// is reported as damage with the codec's own detail.
void RecordCodecFailure(const CodecStatus& status)
{
    switch (status.fault) {
    case CodecFault::Truncated:
        RecordFailure(status.inHeader ? "the file ends inside the PNG header" : "the file ends inside the PNG data");
        break;
    case CodecFault::NoMemory:
        RecordFailure("not enough memory to decode the PNG file");
        break;
    default:
        RecordFailure("the PNG data is damaged (%s)", status.detail.c_str());
        break;
    }
}

// 16-bit samples go through a buffer of their own and are reduced here, not
// by the codec, so that every platform gives the same bytes.
bool DecodeSixteenBits(PngDecoder& decoder, uint32_t* plane, int64_t count)
{
    // Four samples a texel, so this buffer takes 8 bytes per texel beside the plane's 4.
    const size_t samples = static_cast<size_t>(count) * 4;
    std::unique_ptr<uint16_t[]> wide(new (std::nothrow) uint16_t[samples]);
    if (!wide) {
        RecordFailure("not enough memory to decode the PNG file");
        return false;
    }
    if (!decoder.Decode(wide.get(), samples * sizeof(uint16_t), true)) {
        RecordCodecFailure(decoder.Status());
        return false;
    }
    for (int64_t i = 0; i < count; ++i) {
        const uint16_t* texel = wide.get() + 4 * i;
        // The samples lie as red, green, blue, alpha, while the word has alpha on top, hence index
        // 3 first.
        plane[i] = uint32_t{ReduceSample(texel[3])} << 24 | uint32_t{ReduceSample(texel[0])} << 16 |
                   uint32_t{ReduceSample(texel[1])} << 8 | ReduceSample(texel[2]);
    }
    return true;
}

// Palette files are expanded here rather than by the codec, which would give
// an index past the palette's end some colour of its own choosing.
bool DecodePalette(PngDecoder& decoder, const PngHeader& header, uint32_t* plane, int64_t count)
{
    uint32_t palette[256];
    const int entries = decoder.ReadPalette(palette);
    // The indices borrow the first count bytes of the plane, which has four times that room, so no
    // second buffer is needed.
    auto* indices = reinterpret_cast<uint8_t*>(plane);
    if (entries < 0 || !decoder.DecodeIndices(indices, static_cast<size_t>(count))) {
        RecordCodecFailure(decoder.Status());
        return false;
    }
    UnpackIndices(indices, header.width, header.height, static_cast<uint32_t>(header.bitDepth));
    // Checked in a pass of its own while the indices are still whole, since the expansion below
    // overwrites them. Valid ones run from 0 to entries - 1: with 4 entries, index 4 is refused.
    for (int64_t i = 0; i < count; ++i) {
        if (indices[i] >= entries) {
            RecordFailure("the PNG data is damaged (palette index %d past the %d entries of the palette)", indices[i],
                          entries);
            return false;
        }
    }
    // Backwards: index i sits at byte i, below the word 4i it becomes.
    for (int64_t i = count - 1; i >= 0; --i)
        plane[i] = palette[indices[i]];
    return true;
}

bool DecodeEightBits(PngDecoder& decoder, uint32_t* plane, int64_t count)
{
    // The plane serves as the codec's byte buffer, 4 bytes a texel; the bytes are then turned into
    // words where they lie.
    if (!decoder.Decode(plane, static_cast<size_t>(count) * 4, false)) {
        RecordCodecFailure(decoder.Status());
        return false;
    }
    RgbaBytesToWords(plane, count);
    return true;
}

constexpr int kPaletteColourType = 3;

} // namespace

bool ReadPngExtent(ByteSource& in, int32_t& width, int32_t& height)
{
    // The signature, then the IHDR chunk's length and type, then its width
    // and height.
    uint8_t bytes[24];
    if (in.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    // 8 bytes of signature, 4 of length and 4 of type put the width at byte 16 and the height at
    // byte 20.
    const uint32_t pngWidth = ReadBigEndian32(bytes + 16);
    const uint32_t pngHeight = ReadBigEndian32(bytes + 20);
    // The results are signed, so a larger edge would not fit; width and height stay untouched on
    // failure.
    if (pngWidth > INT32_MAX || pngHeight > INT32_MAX)
        return false;
    width = static_cast<int32_t>(pngWidth);
    height = static_cast<int32_t>(pngHeight);
    return true;
}

ColourPlane ReadPngFile(ByteSource& in, PngHeader& header)
{
    WholeInput whole;
    if (!ReadWholeInput(in, whole))
        return nullptr;
    // The decoder is given a pointer into whole, which is declared first and so is destroyed after
    // it.
    PngDecoder decoder(whole.bytes.get(), whole.size);
    if (!decoder.ReadHeader(header)) {
        RecordCodecFailure(decoder.Status());
        return nullptr;
    }
    // The order goes from cheap to costly: the bound on the edges, a walk over the chunks, then
    // inflating the image data.
    if (!FitsPictureBound(header.width, header.height) || !PngChunksCanHold(whole.bytes.get(), whole.size, header) ||
        !PngImageDataFits(whole.bytes.get(), whole.size, header))
        return nullptr;
    const int64_t count = int64_t{header.width} * header.height;
    ColourPlane plane = NewPicturePlane(header.width, header.height);
    if (!plane)
        return nullptr;
    bool decoded;
    if (header.colourType == kPaletteColourType)
        decoded = DecodePalette(decoder, header, plane.get(), count);
    else if (header.bitDepth == 16)
        decoded = DecodeSixteenBits(decoder, plane.get(), count);
    else
        decoded = DecodeEightBits(decoder, plane.get(), count);
    if (!decoded)
        return nullptr;
    return plane;
}

int LoadPng(Picture& picture, ByteSource& in)
{
    picture.Free();
    PngHeader header;
    ColourPlane plane = ReadPngFile(in, header);
    // A null plane is passed on too, so the result of a failed read is TakeColourPlane's to give.
    return TakeColourPlane(picture, std::move(plane), header.width, header.height);
}

namespace {

// Passes the encoder's bytes on to a ByteSink. It holds a reference, so the sink must outlive it.
class OutputTarget final : public EncodedBytes {
public:
    explicit OutputTarget(ByteSink& out) : out(out) {}
    bool Put(const void* data, size_t size) override
    {
        out.Write(data, size);
        return !out.Failed();
    }

private:
    ByteSink& out;
};

} // namespace

int WritePng(const Picture& picture, ByteSink& out)
{
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0)
        return -1;
    const int64_t count = picture.PixelCount();
    bool opaque = true;
    // Stops at the first texel whose alpha is not 255; one is enough to need the fourth channel.
    for (int64_t i = 0; i < count && opaque; ++i)
        opaque = picture.pixels[i] >> 24 == 255;
    const int channels = opaque ? 3 : 4;
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[static_cast<size_t>(count) * channels]);
    if (!samples) {
        RecordFailure("not enough memory to encode the PNG file");
        return -1;
    }
    uint8_t* sample = samples.get();
    for (int64_t i = 0; i < count; ++i) {
        // With alpha, the word 0x80FF4000 is stored as the bytes FF 40 00 80; an opaque picture
        // leaves out the last.
        const uint32_t word = picture.pixels[i];
        *sample++ = static_cast<uint8_t>(word >> 16);
        *sample++ = static_cast<uint8_t>(word >> 8);
        *sample++ = static_cast<uint8_t>(word);
        if (!opaque)
            *sample++ = static_cast<uint8_t>(word >> 24);
    }
    if (out.Failed())
        return -1;
    OutputTarget target(out);
    CodecStatus status;
    if (!EncodePng(samples.get(), static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height), !opaque,
                   target, status)) {
        // A failed sink is not reported as an encoding fault; the record is left as it stands.
        if (!out.Failed())
            RecordFailure("the PNG file cannot be encoded (%s)", status.detail.c_str());
        return -1;
    }
    return out.Failed() ? -1 : 0;
}
