#include "formats/engine/LevelPipeline.h"

#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Rle.h"
#include "formats/stream/LittleEndian.h"
#include "picture/Planes.h"
#include "platform/FailureReason.h"

#include <atomic>
#include <system_error>

namespace {

std::atomic<bool> backgroundPacking{true};

// Below this a level packs in well under a millisecond: starting a thread for
// it would cost more than it saves.
constexpr size_t kBackgroundLevelBytes = 64 * 1024;

} // namespace

void SetBackgroundLevelPacking(bool enabled)
{
    backgroundPacking.store(enabled);
}

LevelPipeline::~LevelPipeline()
{
    if (packer.joinable())
        packer.join();
    for (Level& level : held)
        Drop(level);
}

void LevelPipeline::Pack(Level& level) const
{
    if (coding == LevelCoding::RunLength)
        RleEncode(level.packed, level.plane, level.size);
    else
        LzssPackBuffer(level.packed, level.plane, level.size);
}

uint64_t FewestPackedBytes(LevelCoding coding, uint64_t size)
{
    if (coding == LevelCoding::RunLength)
        return (size + 127) / 128 * 2;
    return size / 144 * 17 + 4;
}

int LevelPipeline::Add(int32_t width, int32_t height, uint8_t* plane, size_t size)
{
    // Packing such a level would take long only to fail at its size field.
    if (FewestPackedBytes(coding, size) > static_cast<uint64_t>(kMaxPackedLevelSize)) {
        RecordFailure("a %d x %d texture level cannot fit the texture format however it packs; "
                      "make it smaller with -size=",
                      width, height);
        DeletePlane(plane);
        return -1;
    }
    // The level before this one is packed already, or both held levels are:
    // they are due.
    if (!packer.joinable() || heldCount == 2) {
        if (WriteHeld() < 0) {
            DeletePlane(plane);
            return -1;
        }
    }
    Level& level = held[heldCount++];
    level.width = width;
    level.height = height;
    level.plane = plane;
    level.size = size;
    if (heldCount == 1 && backgroundPacking.load() && size >= kBackgroundLevelBytes) {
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
    if (packer.joinable())
        packer.join();
    for (int i = 0; i < heldCount; ++i) {
        if (Write(held[i]) < 0)
            return -1;
    }
    for (int i = 0; i < heldCount; ++i)
        Drop(held[i]);
    heldCount = 0;
    return 0;
}

void LevelPipeline::Drop(Level& level)
{
    DeletePlane(level.plane);
    level = Level();
}

int LevelPipeline::Finish(uint8_t*& lastPlane)
{
    if (packer.joinable())
        packer.join();
    lastPlane = nullptr;
    if (heldCount > 0) {
        Level& last = held[heldCount - 1];
        lastPlane = last.plane;
        last.plane = nullptr;
    }
    return WriteHeld();
}
