#include "formats/engine/LevelPipeline.h"

#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Rle.h"
#include "formats/stream/LittleEndian.h"
#include "base/Failure.h"

#include <new>
#include <system_error>
#include <utility>

namespace {

// Below this a level packs in well under a millisecond: starting a thread for
// it would cost more than it saves.
constexpr size_t kBackgroundLevelBytes = 64 * 1024;

// The most bytes an LZSS stream of size bytes can take: every byte a literal,
// a flag byte for each eight, and the checksum. The packed bytes of a level
// go where this much is set aside, so that a large level's are never moved
// while they are written.
size_t MostPackedBytes(size_t size)
{
    return size + (size + 7) / 8 + 4;
}

} // namespace

LevelPipeline::~LevelPipeline()
{
    JoinPacker();
}

void LevelPipeline::JoinPacker()
{
    if (!packer.joinable())
        return;
    if (held[0].rows)
        held[0].rows->End(); // all its bytes are told already, unless its production failed
    packer.join();
}

void LevelPipeline::Pack(Level& level) const
{
    if (coding == LevelCoding::RunLength) {
        RleEncode(level.packed, level.plane.Bytes(), level.size);
    } else {
        level.packed.Reserve(MostPackedBytes(level.size));
        LzssPackBuffer(level.packed, level.plane.Bytes(), level.size, spare);
    }
}

uint64_t FewestPackedBytes(LevelCoding coding, uint64_t size)
{
    if (coding == LevelCoding::RunLength)
        return (size + 127) / 128 * 2;
    return size / 144 * 17 + 4;
}

bool LevelPipeline::Fits(size_t size) const
{
    return FewestPackedBytes(coding, size) <= static_cast<uint64_t>(kMaxPackedLevelSize);
}

int LevelPipeline::Add(int32_t width, int32_t height, size_t size, const LevelProducer& produce)
{
    if (heldCount == 0 && background && coding != LevelCoding::RunLength && size >= kBackgroundLevelBytes &&
        Fits(size) && StartStreamed(width, height, size)) {
        Level& level = held[0];
        LevelPlane plane = produce(level.rows.get());
        if (plane.Empty()) {
            JoinPacker();
            return -1;
        }
        level.rows->Produced(plane.Bytes(), size);
        level.rows->End();
        level.plane = std::move(plane);
        return 0;
    }
    LevelPlane plane = produce(nullptr);
    if (plane.Empty())
        return -1;
    // Packing such a level would take long only to fail at its size field.
    if (!Fits(size)) {
        RecordFailure("a %d x %d texture level cannot fit the texture format however it packs; "
                      "make it smaller with -size=",
                      width, height);
        return -1;
    }
    return AddProduced(width, height, std::move(plane), size);
}

bool LevelPipeline::StartStreamed(int32_t width, int32_t height, size_t size)
{
    Level& level = held[0];
    level.rows.reset(new (std::nothrow) ProducedBytes);
    if (!level.rows)
        return false;
    level.width = width;
    level.height = height;
    level.size = size;
    level.packed.Reserve(MostPackedBytes(size));
    // A thread that cannot be started only means producing, then packing, here.
    try {
        packer = std::thread(
            [&level, this] { LzssEncode(level.packed, *level.rows, static_cast<int64_t>(level.size), spare); });
    } catch (const std::system_error&) {
        level = Level();
        return false;
    }
    heldCount = 1;
    return true;
}

int LevelPipeline::AddProduced(int32_t width, int32_t height, LevelPlane plane, size_t size)
{
    // Nothing packs in the background, so the levels held are packed: they
    // are due. (Or, never with real edges, no more levels can be held.)
    if (!packer.joinable() || heldCount == kMostHeldLevels) {
        if (WriteHeld() < 0)
            return -1;
    }
    // Of a level packed here only the packed bytes are needed once another
    // comes: the last level's plane alone is given back.
    if (heldCount > 1)
        held[heldCount - 1].plane = LevelPlane();
    Level& level = held[heldCount++];
    level.width = width;
    level.height = height;
    level.plane = std::move(plane);
    level.size = size;
    if (heldCount == 1 && background && size >= kBackgroundLevelBytes) {
        // A thread that cannot be started only means packing here instead.
        try {
            packer = std::thread([this] { Pack(held[0]); });
            return 0;
        } catch (const std::system_error&) {
        }
    }
    Pack(level);
    return 0;
}

int LevelPipeline::Write(const Level& level)
{
    if (coding == LevelCoding::MarkedLzss) {
        WriteWord(kLzssMarker1, out);
        WriteWord(kLzssMarker2, out);
    }
    if (WriteLevelSize(out, level.width, level.height) < 0)
        return -1;
    return WritePackedLevel(out, level.packed);
}

int LevelPipeline::WriteHeld()
{
    JoinPacker();
    for (int i = 0; i < heldCount; ++i) {
        if (Write(held[i]) < 0)
            return -1;
    }
    for (int i = 0; i < heldCount; ++i)
        held[i] = Level();
    heldCount = 0;
    return 0;
}

int LevelPipeline::Finish(IndexPlane& lastPlane)
{
    JoinPacker();
    lastPlane.reset();
    if (heldCount > 0)
        lastPlane = std::move(held[heldCount - 1].plane.indices);
    return WriteHeld();
}
