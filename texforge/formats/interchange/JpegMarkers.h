#pragma once

#include <cstddef>
#include <cstdint>

class ByteSource;

// A walk over a JPEG file's markers, before any decoding. It reads the file as
// libjpeg does (a 0xFF 0x00 pair or a stray byte between segments is
// discarded, 0xFF fill is skipped, scan data runs to the next marker that is
// not a restart), so it sees the frame header and the scans the decoder will
// see, however far into the file they come. The rules that guard the decoder
// are judged on what it finds, so every platform's codec is guarded alike.

// A progressive file may hold at most this many scans: each scan can make the
// decoder pass over the whole picture again, so a small file of thousands of
// tiny scans would otherwise cost minutes. libjpeg decodes every scan of a
// sequential file too, so the limit holds for every file.
constexpr int kMaxJpegScans = 500;

// The frame components a walk keeps; libjpeg refuses frames of more.
constexpr int kMaxJpegComponents = 10;

struct JpegComponent {
    int id = 0;
    int horizontal = 1; // sampling factors, 1 to 4
    int vertical = 1;
    uint64_t blocks = 0; // 8 x 8 blocks of the component
    bool dcCoded = false; // some scan codes its DC coefficients (a first pass)
};

struct JpegMarkers {
    uint32_t width = 0; // 0 while no frame header was found
    uint32_t height = 0;
    int components = 0;
    bool progressive = false;
    bool arithmetic = false;
    JpegComponent component[kMaxJpegComponents];
    // The scans, counted up to one past kMaxJpegScans, and the blocks they
    // code together: a block coded by n scans counts n times.
    int scans = 0;
    uint64_t scanBlocks = 0;
    bool complete = false; // the walk reached the end-of-image marker

    // Every 8 x 8 block of the frame's components.
    uint64_t FrameBlocks() const;
    // False when a component of the frame is coded by no scan.
    bool CodesEveryComponent() const;
};

// Walks the JPEG file in from its start: to its end-of-image marker, or only
// to its first scan's header when toFirstScan is set (enough for its size).
JpegMarkers WalkJpegMarkers(ByteSource& in, bool toFirstScan);
JpegMarkers WalkJpegMarkers(const uint8_t* data, size_t size);
