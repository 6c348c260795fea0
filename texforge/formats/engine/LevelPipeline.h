#pragma once

#include "formats/stream/ByteSink.h"
#include "picture/Planes.h"
#include "base/ProducedBytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class SpareProcessors;

// How a level's bytes are packed: LZSS with the two marker words in front (PAC
// textures), LZSS alone (PAA), or run-length packets (terrain transitions).
enum class LevelCoding { MarkedLzss, Lzss, RunLength };

// A level's texels on their way to be packed: a PAC level's indices or a PAA
// level's 16-bit words.
struct LevelPlane {
    IndexPlane indices;
    WordPlane words;

    const uint8_t* Bytes() const { return indices ? indices.get() : reinterpret_cast<const uint8_t*>(words.get()); }
    bool Empty() const { return !indices && !words; }
};

// Makes a level's texels. Given rows, it tells them each part of the plane as
// soon as that part is final (in order, from the start), and keeps those bytes
// where they are until it returns their plane. Empty, with the reason
// recorded, when it fails, which it may only before it has told rows of any
// byte: an encoder may be reading them.
using LevelProducer = std::function<LevelPlane(ProducedBytes* rows)>;

// Writes the levels of one texture in order, packing on two threads: a large
// level packs on a second thread while the writer prepares the next ones
// (halves the picture and maps or converts its texels) and packs them on the
// calling thread meanwhile; they are written once it is done. When no level
// is in flight, the LZSS encoder on the second thread follows the level's
// rows as they are produced (it needs only 18 bytes of look-ahead), so the
// level costs the longer of producing and packing, not their sum, and the
// smaller levels after it cost nothing more when they are done before it.
// Levels are independent packed streams, so the bytes are those of packing
// them one after the other. Each level has a quarter of the texels of the one
// before, so what is held beside the picture stays below twice its first
// level. Small levels, and every level when background packing is off (a run
// on one thread), are produced and then packed on the calling thread.
class LevelPipeline {
public:
    // With spare, a large level's packing may also use some of a run's
    // spare processors.
    LevelPipeline(ByteSink& out, LevelCoding coding, bool background, SpareProcessors* spare = nullptr)
        : out(out), coding(coding), background(background), spare(spare)
    {
    }
    LevelPipeline(const LevelPipeline&) = delete;
    LevelPipeline& operator=(const LevelPipeline&) = delete;
    // Waits for a level still packing and drops the levels not written.
    ~LevelPipeline();

    // Takes the next level, width x height texels in the size bytes that
    // produce makes, writing the levels before it as they become due (so
    // adding the first level writes nothing, and a writer may write its
    // header after it). -1, and nothing more written, when a level fails: it
    // cannot be produced, does not fit its header fields, or memory runs out.
    int Add(int32_t width, int32_t height, size_t size, const LevelProducer& produce);

    // Writes the levels still held and gives back the last level's plane
    // (null when no level was added); -1 when one fails.
    int Finish(IndexPlane& lastPlane);

private:
    struct Level {
        int32_t width = 0;
        int32_t height = 0;
        LevelPlane plane;
        size_t size = 0;
        ByteBuffer packed;
        // The bytes so far final of a level packed as it is produced.
        std::unique_ptr<ProducedBytes> rows;
    };

    // Produces held[0] while the packer thread packs it; false, with nothing
    // held, when no thread could be started for it.
    bool StartStreamed(int32_t width, int32_t height, size_t size);
    // Whether even the best packing of size bytes fits the packed-size field.
    bool Fits(size_t size) const;
    int AddProduced(int32_t width, int32_t height, LevelPlane plane, size_t size);
    void Pack(Level& level) const;
    // Ends a streamed level's input and waits for its packing.
    void JoinPacker();
    // Waits for the level packing in the background, then writes the held
    // levels in order and drops them.
    int WriteHeld();
    int Write(const Level& level);

    ByteSink& out;
    const LevelCoding coding;
    const bool background;
    SpareProcessors* const spare;
    // More than the levels of the largest texture, whose edges fit 16 bits.
    static constexpr int kMostHeldLevels = 24;
    Level held[kMostHeldLevels]; // in order; held[0] may be packing on the packer thread
    int heldCount = 0;
    std::thread packer;
};

// The fewest bytes that size bytes of a level can pack to with coding,
// whatever they hold: an LZSS group codes at most eight 18-byte references in
// 17 bytes and the stream ends with a 4-byte checksum; a run-length packet
// codes at most 128 bytes in 2. A level for which even this exceeds the 24-bit
// packed-size field can never be written, and is refused before packing.
uint64_t FewestPackedBytes(LevelCoding coding, uint64_t size);
