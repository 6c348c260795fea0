#include "formats/interchange/Jpeg.h"

#include "formats/interchange/CodedPicture.h"
#include "formats/interchange/JpegMarkers.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"

#include <algorithm>
#include <utility>

namespace {

void RecordCodecFailure(const CodecStatus& status)
{
    switch (status.fault) {
    case CodecFault::Truncated:
        RecordFailure(status.inHeader ? "the file ends inside the JPEG header"
                                      : "the file ends inside the JPEG scan data");
        break;
    case CodecFault::NoMemory:
        RecordFailure("not enough memory to decode the JPEG file");
        break;
    case CodecFault::Unsupported:
        RecordFailure("a kind of JPEG file texforge does not read (%s)", status.detail.c_str());
        break;
    default:
        RecordFailure("the JPEG data is damaged (%s)", status.detail.c_str());
        break;
    }
}

// Adobe's CMYK is stored inverted (255 = no ink), so each colour channel is
// its ink value scaled by the black channel, rounded to the nearest.
uint32_t InvertedCmykToWord(const uint8_t* texel)
{
    const uint32_t k = texel[3];
    const auto channel = [k](uint32_t ink) { return (2 * ink * k + 255) / 510; };
    return 0xFF000000u | channel(texel[0]) << 16 | channel(texel[1]) << 8 | channel(texel[2]);
}

// The fewest bytes a file of so many blocks can hold. With Huffman coding
// every block costs its first scan at least one bit (a DC code), so a shorter
// file cannot decode without making up data. Arithmetic coding has no such
// floor: a flat picture codes in a few hundred bytes. So an arithmetic-coded
// picture of up to 2^20 blocks (4096 x 4096 texels of three full components,
// 64 MB once decoded) passes whatever its size, and a larger one needs a
// byte for every 256 blocks (16384 grey texels), twelve times what a smooth
// 4096 x 4096 gradient packs to: only a tiny file claiming a huge picture is
// refused.
constexpr uint64_t kHuffmanBlocksPerByte = 8;
constexpr uint64_t kArithmeticBlocksPerByte = 256;
constexpr uint64_t kArithmeticBlocksForAnyFile = uint64_t{1} << 20;

// The rules the markers are judged by before the codec runs: the decoder
// gets only a complete file whose every component is coded, whose size can
// hold its picture, and whose scans it can decode in bounded time.
bool FitsDecoderBounds(const JpegMarkers& markers, size_t fileSize)
{
    if (markers.scans > kMaxJpegScans) {
        RecordFailure(markers.progressive ? "the progressive JPEG file has more than %d scans"
                                          : "the JPEG file has more than %d scans",
                      kMaxJpegScans);
        return false;
    }
    if (markers.width == 0)
        return true; // no frame header: the codec gives the reason
    // Some codecs make up the rest of a picture whose data ends early: a file
    // without its end marker is cut short, whatever the codec would say.
    if (!markers.complete) {
        RecordFailure(markers.scans > 0 ? "the file ends inside the JPEG scan data"
                                        : "the file ends inside the JPEG header");
        return false;
    }
    if (!markers.CodesEveryComponent()) {
        RecordFailure("the JPEG data is damaged (a component of the frame is coded by no scan)");
        return false;
    }
    const uint64_t bytes = fileSize;
    const uint64_t blocksPerByte = markers.arithmetic ? kArithmeticBlocksPerByte : kHuffmanBlocksPerByte;
    const uint64_t blocksForAnyFile = markers.arithmetic ? kArithmeticBlocksForAnyFile : 0;
    if (markers.FrameBlocks() > std::max(blocksForAnyFile, bytes * blocksPerByte)) {
        RecordFailure("the JPEG file of %llu bytes is too small for a %u x %u picture",
                      static_cast<unsigned long long>(bytes), markers.width, markers.height);
        return false;
    }
    if (markers.scanBlocks > JpegScanBlockBudget(bytes)) {
        RecordFailure("the JPEG file's %d scans would take too long to decode (%llu blocks in %llu bytes)",
                      markers.scans, static_cast<unsigned long long>(markers.scanBlocks),
                      static_cast<unsigned long long>(bytes));
        return false;
    }
    return true;
}

} // namespace

uint64_t JpegScanBlockBudget(uint64_t fileSize)
{
    // 40 million passes take about a second with the slowest scans
    // (arithmetic-coded DC scans); beyond that, 16 for each byte of the file,
    // so that a large picture of many scans is bound by its size as its data
    // is.
    constexpr uint64_t kScanBlocksForAnyFile = 40000000;
    constexpr uint64_t kScanBlocksPerByte = 16;
    return kScanBlocksForAnyFile + fileSize * kScanBlocksPerByte;
}

bool ReadJpegExtent(ByteSource& in, int32_t& width, int32_t& height)
{
    const JpegMarkers markers = WalkJpegMarkers(in, true);
    if (markers.width == 0)
        return false;
    width = static_cast<int32_t>(markers.width);
    height = static_cast<int32_t>(markers.height);
    return true;
}

ColourPlane ReadJpegFile(ByteSource& in, JpegHeader& header)
{
    WholeInput whole;
    if (!ReadWholeInput(in, whole))
        return nullptr;
    const JpegMarkers markers = WalkJpegMarkers(whole.bytes.get(), whole.size);
    header.width = markers.width;
    header.height = markers.height;
    header.components = markers.components;
    header.progressive = markers.progressive;
    if (!FitsPictureBound(markers.width, markers.height) || !FitsDecoderBounds(markers, whole.size))
        return nullptr;
    JpegDecoder decoder(whole.bytes.get(), whole.size);
    if (!decoder.ReadHeader(header)) {
        RecordCodecFailure(decoder.Status());
        return nullptr;
    }
    header.progressive = markers.progressive;
    // The bounds were judged on the frame the walk found; a codec that found
    // another one would decode what was never judged.
    if (header.width != markers.width || header.height != markers.height ||
        header.components != markers.components) {
        RecordFailure("the JPEG data is damaged (the decoder finds another frame header)");
        return nullptr;
    }
    const int64_t count = int64_t{header.width} * header.height;
    ColourPlane plane = NewPicturePlane(header.width, header.height);
    if (!plane)
        return nullptr;
    // The codec's bytes fill the plane's own memory: three or four per texel.
    auto* bytes = reinterpret_cast<uint8_t*>(plane.get());
    const bool cmyk = header.components == 4;
    if (!decoder.Decode(bytes, static_cast<size_t>(count) * (cmyk ? 4 : 3))) {
        RecordCodecFailure(decoder.Status());
        return nullptr;
    }
    if (cmyk) {
        for (int64_t i = 0; i < count; ++i)
            plane[i] = InvertedCmykToWord(bytes + 4 * i);
    } else {
        RgbBytesToWords(plane.get(), count);
    }
    return plane;
}

int LoadJpeg(Picture& picture, ByteSource& in)
{
    picture.Free();
    JpegHeader header;
    ColourPlane plane = ReadJpegFile(in, header);
    return TakeColourPlane(picture, std::move(plane), header.width, header.height);
}
