#pragma once

#include "formats/stream/ByteSink.h"

#include <cstddef>
#include <cstdint>
#include <thread>

// How a level's bytes are packed: LZSS with the two marker words in front (PAC
// textures), LZSS alone (PAA), or run-length packets (terrain transitions).
enum class LevelCoding { MarkedLzss, Lzss, RunLength };

// Writes the levels of one texture in order, packing each on a second thread
// while the writer prepares the next one (halves the picture and maps or
// converts its texels). Levels are independent packed streams, so the bytes
// are those of packing them one after the other. At most one level is packing
// while the next is prepared: memory stays bounded at two levels beyond the
// picture. Small levels, and every level when background packing is off, are
// packed on the calling thread.
class LevelPipeline {
public:
    LevelPipeline(ByteSink& out, LevelCoding coding) : out(out), coding(coding) {}
    LevelPipeline(const LevelPipeline&) = delete;
    LevelPipeline& operator=(const LevelPipeline&) = delete;
    // Waits for a level still packing and drops it unwritten.
    ~LevelPipeline();

    // Writes the level that is packing, then starts packing this one: width x
    // height texels in size bytes of plane (a plane from NewIndexPlane, which
    // the pipeline owns from here on). -1, and nothing more written, when a
    // level fails: it does not fit its header fields, or memory runs out.
    int Add(int32_t width, int32_t height, uint8_t* plane, size_t size);

    // Writes the last level and hands its plane back to the caller (null when
    // no level was added); -1 when it fails.
    int Finish(uint8_t*& lastPlane);

private:
    struct Level {
        int32_t width = 0;
        int32_t height = 0;
        uint8_t* plane = nullptr;
        size_t size = 0;
        ByteBuffer packed;
    };

    void Pack(Level& level) const;
    // Waits for the pending level and writes it; its plane stays with it.
    int WritePending();
    void DropPending();

    ByteSink& out;
    const LevelCoding coding;
    Level pending;
    bool hasPending = false;
    std::thread packer;
};

// Switches background packing on (the default) or off for every writer of the
// process; off when the run is to use one thread only. Set it before writers
// run.
void SetBackgroundLevelPacking(bool enabled);
