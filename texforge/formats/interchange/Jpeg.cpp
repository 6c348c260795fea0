#include "formats/interchange/Jpeg.h"

#include "formats/interchange/CodedPicture.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "picture/SizeBound.h"
#include "platform/FailureReason.h"

#include <utility>

namespace {

constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;

bool IsRestart(uint8_t marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// The frame markers of progressive coding (Huffman or arithmetic, plain or
// differential).
bool IsProgressiveFrame(uint8_t marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Start-of-frame markers: 0xC0 to 0xCF but for the table markers DHT (0xC4),
// JPG (0xC8) and DAC (0xCC).
bool IsFrame(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: the restarts and TEM.
bool StandsAlone(uint8_t marker)
{
    return marker == 0x01 || marker == 0xD8 || IsRestart(marker);
}

// The offset of the marker that ends the entropy-coded data starting at pos:
// a 0xFF there is followed by 0 (a stuffed data byte), by a restart marker, or
// by another 0xFF (fill before the marker).
size_t EndOfScanData(const uint8_t* data, size_t size, size_t pos)
{
    while (pos + 1 < size) {
        if (data[pos] == 0xFF && data[pos + 1] != 0 && data[pos + 1] != 0xFF && !IsRestart(data[pos + 1]))
            return pos;
        ++pos;
    }
    return size;
}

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

} // namespace

JpegMarkers WalkJpegMarkers(const uint8_t* data, size_t size)
{
    JpegMarkers markers;
    size_t pos = 2; // after the start-of-image marker
    while (pos + 1 < size && markers.scans <= kMaxJpegScans) {
        if (data[pos] != 0xFF || data[pos + 1] == 0xFF) {
            ++pos; // a stray byte or fill, skipped as the decoder skips it
            continue;
        }
        const uint8_t marker = data[pos + 1];
        pos += 2;
        if (marker == kEndOfImage) {
            markers.complete = true;
            break;
        }
        if (StandsAlone(marker))
            continue;
        if (pos + 2 > size)
            break;
        const size_t length = size_t{data[pos]} << 8 | data[pos + 1];
        if (length < 2)
            break;
        if (IsFrame(marker) && markers.width == 0 && pos + 8 <= size) {
            markers.progressive = IsProgressiveFrame(marker);
            markers.height = uint32_t{data[pos + 3]} << 8 | data[pos + 4];
            markers.width = uint32_t{data[pos + 5]} << 8 | data[pos + 6];
            markers.components = data[pos + 7];
        }
        pos += length;
        if (marker == kStartOfScan) {
            ++markers.scans;
            pos = EndOfScanData(data, size, pos);
        }
    }
    return markers;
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
    if (!FitsPictureBound(markers.width, markers.height))
        return nullptr;
    if (markers.progressive && markers.scans > kMaxJpegScans) {
        RecordFailure("the progressive JPEG file has more than %d scans", kMaxJpegScans);
        return nullptr;
    }
    // Some codecs make up the rest of a picture whose data ends early: a file
    // without its end marker is cut short, whatever the codec would say.
    if (markers.width > 0 && !markers.complete) {
        RecordFailure(markers.scans > 0 ? "the file ends inside the JPEG scan data"
                                        : "the file ends inside the JPEG header");
        return nullptr;
    }
    JpegDecoder decoder(whole.bytes.get(), whole.size);
    if (!decoder.ReadHeader(header)) {
        RecordCodecFailure(decoder.Status());
        return nullptr;
    }
    header.progressive = markers.progressive;
    if (!FitsPictureBound(header.width, header.height))
        return nullptr;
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
