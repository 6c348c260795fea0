#include "formats/interchange/Gif.h"

#include "formats/interchange/GifDecoder.h"
#include "formats/interchange/GifLayout.h"
#include "formats/stream/ByteSource.h"
#include "picture/Picture.h"
#include "picture/Planes.h"
#include "picture/SizeBound.h"
#include "base/Failure.h"
#include "platform/Output.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kGraphicControlLabel = 0xF9;
constexpr int32_t kTransparentFlag = 0x01;

bool IsDigit(int32_t c)
{
    return c >= '0' && c <= '9';
}

// "GIF" and a version of two digits and a letter ("87a", "89a").
bool IsGifHeader(const int32_t (&bytes)[6])
{
    return bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && IsDigit(bytes[3]) && IsDigit(bytes[4]) &&
           bytes[5] >= 'A' && bytes[5] <= 'z';
}

std::unique_ptr<GifColour[]> NewColourMap(int32_t count)
{
    std::unique_ptr<GifColour[]> map(new (std::nothrow) GifColour[static_cast<size_t>(count)]);
    if (!map) {
        PrintError("Cannot allocate GIF Colour Map\n");
        RecordFailure("out of memory");
    }
    return map;
}

// Reads count red, green, blue triples. A byte missing at the end of the file
// counts as 255; the caller sees the end of the file when it reads on.
void ReadColourTable(GifDecoder& decoder, GifColour* map, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        map[i].red = static_cast<uint8_t>(decoder.ReadGifByte());
        map[i].green = static_cast<uint8_t>(decoder.ReadGifByte());
        map[i].blue = static_cast<uint8_t>(decoder.ReadGifByte());
        map[i].unused = 0;
    }
}

// Reads an extension past its label and data sub-blocks. A graphic control
// extension names the transparent index of the image that follows it (or
// says it has none); comment and application blocks carry nothing a texture
// source uses.
void ReadExtension(GifDecoder& decoder, GifImage& image)
{
    const int32_t label = decoder.ReadGifByte();
    if (label < 0)
        return;
    for (bool first = true;; first = false) {
        const int32_t length = decoder.ReadGifByte();
        if (length <= 0)
            return;
        // A graphic control block: packed byte, delay (2 bytes), transparent index.
        int32_t control[4] = {0, 0, 0, 0};
        for (int32_t i = 0; i < length; ++i) {
            const int32_t byte = decoder.ReadGifByte();
            if (byte < 0)
                return;
            if (i < 4)
                control[i] = byte;
        }
        if (first && label == kGraphicControlLabel && length >= 4)
            image.transparentIndex = (control[0] & kTransparentFlag) ? control[3] : -1;
    }
}

// The most pixels the rest of a file could ever decode to. A code of w bits
// names one of fewer than 2^w strings, each at most one pixel longer than a
// string made before it, so it stands for at most 2^w pixels; per bit of data
// that is most at the widest codes: 4096 pixels for 12 bits. A declared size
// beyond that cannot be backed by the file, however it was cut, and is
// refused before anything is allocated.
int64_t MostDecodablePixels(int64_t remainingBytes)
{
    return remainingBytes * 8 * 4096 / 12;
}

bool AllocateRows(GifImage& image, int64_t remainingBytes)
{
    const int64_t pixelCount = int64_t{image.width} * image.height;
    if (pixelCount > MostDecodablePixels(remainingBytes)) {
        RecordFailure("the file is too short for a %d x %d GIF image", image.width, image.height);
        return false;
    }
    image.rows.reset(new (std::nothrow) uint8_t*[static_cast<size_t>(image.height)]());
    if (!image.rows) {
        RecordFailure("out of memory");
        return false;
    }
    if (pixelCount > 0) {
        image.pixelData.reset(new (std::nothrow) uint8_t[static_cast<size_t>(pixelCount)]());
        if (!image.pixelData) {
            RecordFailure("out of memory");
            return false;
        }
        for (int32_t y = 0; y < image.height; ++y)
            image.rows[y] = image.pixelData.get() + int64_t{y} * image.width;
    }
    return true;
}

void RefuseAsInvalid(const std::string& path, const char* reason)
{
    PrintError("Invalid GIF file format: %s\n", path.c_str());
    RecordFailure("%s", reason);
}

// Reads the image descriptor (the separator already read), the image's own
// colour table if it has one, and its data; returns the read's status. An
// image needs a colour table: its own, or else the file's global one.
int32_t ReadImage(GifDecoder& decoder, ByteSource& in, const std::string& path, GifImage& image,
                  std::unique_ptr<GifColour[]>& globalMap, int32_t globalCount)
{
    int32_t descriptor[9];
    for (int32_t& byte : descriptor) {
        byte = decoder.ReadGifByte();
        if (byte < 0) {
            RecordFailure("the file ends inside the GIF image descriptor");
            return -1;
        }
    }
    // descriptor[0..3] hold the position on the logical screen, which a
    // texture has no use for.
    image.width = descriptor[4] | descriptor[5] << 8;
    image.height = descriptor[6] | descriptor[7] << 8;
    if (!FitsPictureBound(image.width, image.height))
        return -1;
    const int32_t packed = descriptor[8];
    image.colourCount = static_cast<int16_t>(globalCount);
    image.colourMap = std::move(globalMap);
    if (packed & kColourTableFlag) {
        const int32_t localCount = GifColourTableSize(packed);
        std::unique_ptr<GifColour[]> localMap = NewColourMap(localCount);
        if (!localMap)
            return -1;
        ReadColourTable(decoder, localMap.get(), localCount);
        if (in.Failed()) {
            RecordFailure("the file ends inside the GIF image's colour table");
            return -1;
        }
        image.colourCount = static_cast<int16_t>(localCount);
        image.colourMap = std::move(localMap);
    } else if (!image.colourMap) {
        RefuseAsInvalid(path, "the GIF has no colour table");
        return -1;
    }

    if (!AllocateRows(image, in.Remaining())) {
        PrintError("Cannot allocate memory for picture\n");
        return -1;
    }
    if (!decoder.SetTarget(image, (packed & kInterlacedFlag) != 0)) {
        PrintError("Cannot allocate space for GIF decoder line\n");
        RecordFailure("out of memory");
        return -1;
    }
    return decoder.DecodeGifLzw(image.width);
}

} // namespace

int32_t ReadGif(GifImage& image, ByteSource& in, const std::string& path)
{
    if (in.Failed()) {
        PrintError("Cannot open GIF file %s\n", path.c_str());
        return -1;
    }
    GifDecoder decoder(in);

    int32_t header[6];
    for (int32_t& byte : header)
        byte = decoder.ReadGifByte();
    int32_t screen[7]; // width, height, packed byte, background, aspect
    for (int32_t& byte : screen)
        byte = decoder.ReadGifByte();
    const int32_t packed = static_cast<uint8_t>(screen[4]);
    // Without a global table every image must bring its own.
    const bool globalTable = (packed & kColourTableFlag) != 0;
    const int32_t globalCount = globalTable ? GifColourTableSize(packed) : 0;
    std::unique_ptr<GifColour[]> globalMap;
    if (globalTable) {
        globalMap = NewColourMap(globalCount);
        if (!globalMap)
            return -1;
    }
    if (!IsGifHeader(header)) {
        RefuseAsInvalid(path, in.Failed() ? "the file ends inside the GIF header" : "not a GIF file");
        return -1;
    }
    if (globalTable)
        ReadColourTable(decoder, globalMap.get(), globalCount);

    for (;;) {
        const int32_t introducer = decoder.ReadGifByte();
        if (introducer == kExtensionIntroducer) {
            ReadExtension(decoder, image);
            continue;
        }
        if (introducer == kImageSeparator)
            return ReadImage(decoder, in, path, image, globalMap, globalCount);
        if (introducer == kTrailer)
            return 0;
        if (introducer < 0)
            RecordFailure("the file ends before the GIF's image");
        else
            RecordFailure("unknown GIF block 0x%02X at byte %lld", static_cast<unsigned>(introducer),
                          static_cast<long long>(in.Position() - 1));
        return -1;
    }
}

int LoadGif(Picture& picture, ByteSource& in, const std::string& name)
{
    picture.Free();
    GifImage image;
    if (ReadGif(image, in, name) < 0)
        return -1;
    if (!image.colourMap || image.colourCount < 1 || image.colourCount > 256) {
        RecordFailure("the GIF holds no image");
        return -1;
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.paletteSize = image.colourCount;
    for (int32_t i = 0; i < 256; ++i) {
        picture.palette[i] = 0;
        if (i < image.colourCount) {
            const GifColour& entry = image.colourMap[i];
            picture.palette[i] = uint32_t{entry.red} << 16 | uint32_t{entry.green} << 8 | entry.blue;
        }
    }
    if (picture.width == 0 || picture.height == 0) {
        RecordFailure("width or height is 0");
        return -1;
    }
    picture.indices = NewIndexPlane(picture.PixelCount());
    if (!picture.indices) {
        RecordFailure("out of memory");
        return -1;
    }
    uint8_t largest = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = image.rows[y];
        if (!row)
            return -1;
        uint8_t* destination = picture.indices + int64_t{y} * picture.width;
        std::copy(row, row + picture.width, destination);
        largest = std::max(largest, *std::max_element(row, row + picture.width));
    }
    // The transparent index is the colour key: its texels are transparent,
    // as those of a key colour in the table are.
    if (image.transparentIndex >= 0 && image.transparentIndex < image.colourCount)
        picture.palette[image.transparentIndex] = kColourKey;
    // Entries beyond the largest index in use are not counted, however long
    // the file's table is.
    picture.paletteSize = largest + 1;
    picture.hardAlpha = false;
    picture.premultiplied = true;
    picture.FreeLookupCache();
    return 0;
}
