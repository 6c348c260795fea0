/*
 * Checks a PNG file held in memory against the size its header promises, before its pixels are
 * decoded. One walk goes over the chunks, verifying checksums and adding up the compressed bytes;
 * another inflates the IDAT data into a scratch buffer and counts what comes out. Both compare
 * their count with a size worked out from colour type, bit depth and interlacing. ReadPngFile runs
 * the chunk walk first, which spares it inflating a file that is plainly cut short.
 */
#include "formats/interchange/PngImageData.h"

#include "base/Failure.h"

#include <cstring>

#include <zlib.h>

namespace {

constexpr size_t kSignatureSize = 8;

int SamplesPerTexel(int colourType)
{
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default: // grey, palette
        return 1;
    }
}

// An empty pass has no rows and so no filter bytes, hence the early 0. Otherwise a row is rounded
// up to whole bytes: 10 texels of 1 bit take 1 + 2 = 3.
uint64_t PassSize(uint64_t width, uint64_t height, uint64_t bitsPerTexel)
{
    if (width == 0 || height == 0)
        return 0;
    return height * (1 + (width * bitsPerTexel + 7) / 8);
}

// What inflating the data of every IDAT chunk as one stream gives.
struct Inflated {
    uint64_t size = 0;      // bytes, counted up to one chunk of output past the limit
    bool ended = false;     // the stream reached its end and its Adler-32 matched
    const char* fault = nullptr; // zlib's words for a damaged stream
};

// Inflates until the stream ends, the data runs out, it is found damaged, or
// the count passes limit.
Inflated Inflate(const uint8_t* data, size_t size, uint64_t limit)
{
    Inflated inflated;
    // Zeroed so that zlib uses its default allocators and starts without input.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        inflated.fault = "not enough memory to inflate";
        return inflated;
    }
    uint8_t scratch[16384];
    bool stopped = false;
    size_t offset = kSignatureSize;
    // A chunk takes at least 12 bytes: length, type and checksum of 4 each. offset must not be
    // past size here, or the unsigned difference would wrap to a huge number.
    while (!stopped && inflated.size <= limit && size - offset >= 12) {
        const uint32_t length = ReadBigEndian32(data + offset);
        const uint8_t* type = data + offset + 4;
        const size_t available = size - offset - 8;
        // A chunk cut off by the end of the file still gives the bytes it has; the walk ends after
        // it.
        const size_t chunk = length < available ? length : available;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            // zlib declares next_in without const, though inflate just reads through it. The
            // stream's state carries over from one IDAT chunk to the next.
            stream.next_in = const_cast<Bytef*>(data + offset + 8);
            stream.avail_in = static_cast<uInt>(chunk);
            // Each round overwrites scratch, since the count alone matters. A round adds at most
            // 16384 bytes, so the count ends no higher than limit + 16384.
            while (stream.avail_in > 0 && inflated.size <= limit) {
                stream.next_out = scratch;
                stream.avail_out = sizeof scratch;
                const int result = inflate(&stream, Z_NO_FLUSH);
                // Counted before the result is looked at, so that the output of the final call is
                // included.
                inflated.size += sizeof scratch - stream.avail_out;
                if (result == Z_STREAM_END) {
                    inflated.ended = true;
                    stopped = true;
                    break;
                }
                if (result != Z_OK) {
                    // msg can be null, as when the stream asks for a preset dictionary.
                    inflated.fault = stream.msg ? stream.msg : "damaged";
                    stopped = true;
                    break;
                }
            }
        }
        if (chunk < length)
            break;
        offset += 12 + size_t{length};
        if (offset > size)
            break;
    }
    inflateEnd(&stream);
    return inflated;
}

// Critical chunks have an upper-case first letter; the codec drops an
// ancillary chunk whose checksum is wrong, which costs the picture nothing.
bool IsCritical(const uint8_t* type)
{
    return (type[0] & 0x20) == 0;
}

bool ChecksumMatches(const uint8_t* chunk, uint32_t length)
{
    // The checksum covers type and data but not the length field, hence chunk + 4 and length + 4
    // bytes. The caller must have made sure that the whole chunk, 12 + length bytes, is in memory.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk + 4, static_cast<uInt>(length) + 4);
    return crc == ReadBigEndian32(chunk + 8 + length);
}

} // namespace

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    // Widened before the shift: as an int, a first byte of 0x80 or more would be shifted into the
    // sign bit.
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

uint64_t PngImageDataSize(const PngHeader& header)
{
    const uint64_t bits = uint64_t{static_cast<uint32_t>(SamplesPerTexel(header.colourType))} *
                          static_cast<uint32_t>(header.bitDepth);
    if (!header.interlaced)
        return PassSize(header.width, header.height, bits);
    // Adam7: each pass takes every step-th texel from an origin.
    static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& pass : kPasses) {
        // A pass lists x origin, y origin, x step and y step, and the division rounds up. At width
        // 5 the second pass (origin 4, step 8) gets (5 - 4 + 7) / 8 = 1 texel; at width 3 the
        // guard gives 0, where 3 - 4 would wrap.
        const uint64_t width = header.width > uint32_t(pass[0]) ? (header.width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const uint64_t height =
            header.height > uint32_t(pass[1]) ? (header.height - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += PassSize(width, height, bits);
    }
    return total;
}

bool PngImageDataFits(const uint8_t* data, size_t size, const PngHeader& header)
{
    const uint64_t expected = PngImageDataSize(header);
    if (size < kSignatureSize)
        return true;
    const Inflated inflated = Inflate(data, size, expected);
    // Asked first, because passing the limit stops the inflating before the stream's end, and the
    // test of ended below would then give the wrong reason.
    if (inflated.size > expected) {
        RecordFailure("the PNG data is damaged (its image data inflates past the %u x %u picture)", header.width,
                      header.height);
        return false;
    }
    if (inflated.fault) {
        RecordFailure("the PNG data is damaged (its image data: %s)", inflated.fault);
        return false;
    }
    if (!inflated.ended) {
        RecordFailure("the PNG data is damaged (its image data ends before the end of its zlib stream)");
        return false;
    }
    if (inflated.size < expected) {
        RecordFailure("the PNG data is damaged (its image data holds less than the %u x %u picture)", header.width,
                      header.height);
        return false;
    }
    return true;
}

bool PngChunksCanHold(const uint8_t* data, size_t size, const PngHeader& header)
{
    constexpr uint64_t kMostInflatedPerByte = 1032;
    uint64_t imageData = 0;
    size_t offset = kSignatureSize;
    while (size >= offset && size - offset >= 12) {
        const uint32_t length = ReadBigEndian32(data + offset);
        // Compared with what is left instead of added to offset, so a huge length cannot overflow
        // and offset stays within size.
        if (length > size - offset - 12)
            break;
        if (IsCritical(data + offset + 4) && !ChecksumMatches(data + offset, length)) {
            RecordFailure("the PNG data is damaged (invalid chunk checksum)");
            return false;
        }
        if (std::memcmp(data + offset + 4, "IEND", 4) == 0) {
            // The extra byte is slack in the estimate. A 1000 x 1000 picture of 8-bit RGBA, not
            // interlaced, needs 4001000 bytes: 3876 compressed bytes pass (3877 x 1032 = 4001064),
            // 3875 do not.
            if ((imageData + 1) * kMostInflatedPerByte >= PngImageDataSize(header))
                return true;
            RecordFailure("the PNG data is damaged (%llu bytes of image data cannot hold a %u x %u picture)",
                          static_cast<unsigned long long>(imageData), header.width, header.height);
            return false;
        }
        if (std::memcmp(data + offset + 4, "IDAT", 4) == 0)
            imageData += length;
        offset += 12 + size_t{length};
    }
    // Reached without an end chunk: a chunk runs past the data, or fewer than 12 bytes are left.
    RecordFailure("the file ends inside the PNG data");
    return false;
}
