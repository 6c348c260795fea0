#pragma once

// The results of the codecs and readers whose failures their callers tell
// apart. The functions return them as int: success is 0 and every failure is
// negative, so a caller that only asks whether a read worked tests < 0.
enum ReadResult : int {
    kReadDone = 0,
    // The input ends early, or a failure not told apart from others; its
    // reason, when there is one, is recorded where it is found.
    kReadFailed = -1,
    // An LZSS reference would run past the end of the level.
    kLzssOverrun = -2,
    // Every byte of an LZSS level was unpacked, but the checksum differs.
    kLzssChecksumMismatch = -3,
    // A GIF image's LZW minimum code size lies outside 2 to 9.
    kGifCodeSizeOutOfRange = -20,
};

// What a failure means, as the converter records it and texinfo prints it;
// empty for kReadDone and kReadFailed, whose reasons are recorded where they
// are found. kGifCodeSizeOutOfRange's text is a printf format that takes the
// code size read (an int).
const char* ReadResultText(ReadResult result);
