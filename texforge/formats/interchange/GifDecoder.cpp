#include "formats/interchange/GifDecoder.h"

#include "formats/stream/ByteSource.h"
#include "base/Failure.h"
#include "platform/Output.h"

#include <new>

namespace {

constexpr int32_t kNoCode = -1;

// Where the sequence-th row of an interlaced image goes: the rows come in four
// passes, every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd
// from 1.
int32_t InterlacedRow(int32_t sequence, int32_t height)
{
    const int32_t pass1 = (height + 7) / 8;
    if (sequence < pass1)
        return sequence * 8;
    sequence -= pass1;
    const int32_t pass2 = (height + 3) / 8;
    if (sequence < pass2)
        return 4 + sequence * 8;
    sequence -= pass2;
    const int32_t pass3 = (height + 1) / 4;
    if (sequence < pass3)
        return 2 + sequence * 4;
    return 1 + (sequence - pass3) * 2;
}

} // namespace

int32_t GifDecoder::ReadGifByte()
{
    const int value = in.Get();
    if (value < 0 && !endReported) {
        PrintError("Premature End Of File reading GIF image\n");
        endReported = true;
    }
    return value;
}

bool GifDecoder::SetTarget(GifImage& target, bool interlacedRows)
{
    image = &target;
    interlaced = interlacedRows;
    rowSequence = 0;
    line.reset();
    if (target.width > 0) {
        line.reset(new (std::nothrow) uint16_t[static_cast<size_t>(target.width)]());
        if (!line)
            return false;
    }
    return true;
}

// Codes are packed least significant bit first across the bytes of the data
// sub-blocks. A zero-length sub-block ends the image data: a stream that ends
// there without its end code is cut short like one that meets the end of the
// file.
int32_t GifDecoder::NextGifCode()
{
    while (bitCount < codeWidth) {
        if (blockPosition == blockLength) {
            const int32_t length = ReadGifByte();
            if (length <= 0)
                return length == 0 ? kNoCode : length;
            for (int32_t i = 0; i < length; ++i) {
                const int32_t byte = ReadGifByte();
                if (byte < 0)
                    return byte;
                block[i] = static_cast<uint8_t>(byte);
            }
            blockLength = length;
            blockPosition = 0;
        }
        bitBuffer |= static_cast<uint32_t>(block[blockPosition++]) << bitCount;
        bitCount += 8;
    }
    const int32_t code = static_cast<int32_t>(bitBuffer & ((1u << codeWidth) - 1));
    bitBuffer >>= codeWidth;
    bitCount -= codeWidth;
    return code;
}

int32_t GifDecoder::DecodeGifLzw(int32_t width)
{
    const int32_t codeSize = ReadGifByte();
    if (codeSize < 0) {
        RecordFailure("the file ends before the GIF image data");
        return codeSize;
    }
    if (codeSize < 2 || codeSize > 9) {
        RecordFailure(ReadResultText(kGifCodeSizeOutOfRange), codeSize);
        return kGifCodeSizeOutOfRange;
    }
    const int32_t clearCode = 1 << codeSize;
    const int32_t endCode = clearCode + 1;
    const int32_t firstFree = clearCode + 2;

    codeWidth = codeSize + 1;
    int32_t growthPoint = 1 << codeWidth;
    int32_t slot = firstFree;
    int32_t oldCode = kNoCode;
    uint16_t firstChar = 0;
    blockLength = blockPosition = 0;
    bitBuffer = 0;
    bitCount = 0;
    lineWidth = width;
    linePosition = 0;

    for (;;) {
        int32_t code = NextGifCode();
        if (code < 0)
            return EndOfData();
        if (code == endCode)
            break;
        if (code == clearCode) {
            codeWidth = codeSize + 1;
            growthPoint = 1 << codeWidth;
            slot = firstFree;
            do {
                code = NextGifCode();
            } while (code == clearCode);
            if (code < 0)
                return EndOfData();
            if (code == endCode)
                break;
            oldCode = kNoCode;
        }

        int32_t top = 0;
        if (oldCode == kNoCode) {
            // The first code after a clear (or of a stream that omits the
            // leading clear) stands for itself and adds no string.
            if (code >= slot)
                code = 0;
            oldCode = code;
            firstChar = static_cast<uint16_t>(code);
            stack[top++] = firstChar;
        } else {
            const int32_t current = code;
            if (code >= slot) {
                stack[top++] = firstChar;
                code = oldCode;
            }
            // A hostile stream can make prefix links climb or loop; a string
            // longer than the stack is refused instead of followed.
            while (code >= firstFree) {
                if (top == kTableSize - 1) {
                    RecordFailure("the GIF image data is damaged (a code's string loops)");
                    return -1;
                }
                stack[top++] = suffix[code];
                code = prefix[code];
            }
            stack[top++] = static_cast<uint16_t>(code);
            if (slot < growthPoint) {
                firstChar = static_cast<uint16_t>(code);
                suffix[slot] = firstChar;
                prefix[slot] = static_cast<uint16_t>(oldCode);
                ++slot;
                oldCode = current;
            }
            if (slot >= growthPoint && codeWidth < kMaxCodeWidth) {
                growthPoint <<= 1;
                ++codeWidth;
            }
        }
        while (top > 0) {
            const int32_t result = Emit(stack[--top]);
            if (result < 0)
                return result;
        }
    }
    return EndOfData();
}

// The data has ended: at the end of the file, the sub-block terminator or the
// end code. Ending before every row of the image was decoded (a partly filled
// line included) leaves rows that would come out as colour 0: the picture is
// damaged. Pixels past the last row are dropped.
int32_t GifDecoder::EndOfData()
{
    if (image->width <= 0 || rowSequence >= image->height)
        return 0;
    if (in.AtEnd())
        RecordFailure("the file ends inside the GIF image data (row %d of %d)", rowSequence + 1, image->height);
    else
        RecordFailure("the GIF image data ends at row %d of %d", rowSequence + 1, image->height);
    return -1;
}

int32_t GifDecoder::Emit(uint16_t pixel)
{
    if (lineWidth <= 0)
        return 0;
    line[linePosition++] = pixel;
    if (linePosition < lineWidth)
        return 0;
    linePosition = 0;
    return StoreGifRow(lineWidth);
}

int32_t GifDecoder::StoreGifRow(int32_t count)
{
    if (rowSequence >= image->height)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (line[i] >= image->colourCount) {
            PrintError("Error - GIF Image Map Colour out of range\n");
            RecordFailure("GIF colour index %d is outside the colour table of %d entries", line[i], image->colourCount);
            return -1;
        }
    }
    const int32_t y = interlaced ? InterlacedRow(rowSequence, image->height) : rowSequence;
    uint8_t* row = image->rows[y];
    for (int32_t i = 0; i < count; ++i)
        row[i] = static_cast<uint8_t>(line[i]);
    ++rowSequence;
    return 0;
}
