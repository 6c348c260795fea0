/*
 * Maps result codes to string literals, so a caller may keep the pointer and must not free it;
 * unlisted values give the empty text.
 */
#include "formats/stream/ReadResult.h"

const char* ReadResultText(ReadResult result)
{
    switch (result) {
    case kLzssOverrun:
        return "the packed data unpacks to more than the level holds";
    case kLzssChecksumMismatch:
        return "the checksum does not match";
    case kGifCodeSizeOutOfRange:
        return "the GIF image data has an LZW code size of %d (2 to 9 allowed)";
    case kReadDone:
    case kReadFailed:
        break;
    }
    return "";
}
