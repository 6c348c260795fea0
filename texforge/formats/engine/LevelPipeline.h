#pragma once

#include "formats/stream/ByteSink.h"
#include "picture/Planes.h"

#include <cstddef>
#include <cstdint>
#include <thread>

// How a level's bytes are packed: LZSS with the two marker words in front (PAC
// textures), LZSS alone (PAA), or run-length packets (terrain transitions).
enum class LevelCoding { MarkedLzss, Lzss, RunLength };

// Writes the levels of one texture in order, packing on two threads: a level
// packs on a second thread while the writer prepares the next one (halves the
// picture and maps or converts its texels) and, when that one is ready before
// the first is packed, packs it on the calling thread meanwhile. Levels are
// independent packed streams, so the bytes are those of packing them one after
// the other. At most two levels are in flight: memory stays bounded at two
// levels beyond the picture. Small levels, and every level when background
// packing is off (a run on one thread), are packed on the calling thread.
class LevelPipeline {
public:
    LevelPipeline(ByteSink& out, LevelCoding coding, bool background) : out(out), coding(coding), background(background)
    {
    }
    LevelPipeline(const LevelPipeline&) = delete;
    LevelPipeline& operator=(const LevelPipeline&) = delete;
    // Waits for a level still packing and drops the levels not written.
    ~LevelPipeline();

    // Takes the next level, width x height texels in size bytes of plane,
    // writing the levels before it as they become due. -1, and nothing more
    // written, when a level fails: it does not fit its header fields, or
    // memory runs out.
    int Add(int32_t width, int32_t height, IndexPlane plane, size_t size);

    // Writes the levels still held and gives back the last level's plane
    // (null when no level was added); -1 when one fails.
    int Finish(IndexPlane& lastPlane);

private:
    struct Level {
        int32_t width = 0;
        int32_t height = 0;
        IndexPlane plane;
        size_t size = 0;
        ByteBuffer packed;
    };

    void Pack(Level& level) const;
    // Waits for the level packing in the background, then writes the held
    // levels in order and drops them.
    int WriteHeld();
    int Write(const Level& level);

    ByteSink& out;
    const LevelCoding coding;
    const bool background;
    Level held[2]; // in order; held[0] may be packing on the packer thread
    int heldCount = 0;
    std::thread packer;
};

// The fewest bytes that size bytes of a level can pack to with coding,
// whatever they hold: an LZSS group codes at most eight 18-byte references in
// 17 bytes and the stream ends with a 4-byte checksum; a run-length packet
// codes at most 128 bytes in 2. A level for which even this exceeds the 24-bit
// packed-size field can never be written, and is refused before packing.
uint64_t FewestPackedBytes(LevelCoding coding, uint64_t size);
