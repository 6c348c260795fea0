#include "formats/engine/LevelPipeline.h"

#include "formats/engine/EngineLayout.h"
#include "formats/engine/LevelWriting.h"
#include "formats/engine/Lzss.h"
#include "formats/engine/Rle.h"
#include "formats/stream/LittleEndian.h"
#include "picture/Planes.h"

#include <atomic>
#include <system_error>
#include <utility>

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
    DropPending();
}

void LevelPipeline::Pack(Level& level) const
{
    if (coding == LevelCoding::RunLength)
        RleEncode(level.packed, level.plane, level.size);
    else
        LzssPackBuffer(level.packed, level.plane, level.size);
}

int LevelPipeline::Add(int32_t width, int32_t height, uint8_t* plane, size_t size)
{
    if (WritePending() < 0) {
        DeletePlane(plane);
        return -1;
    }
    DropPending();
    pending.width = width;
    pending.height = height;
    pending.plane = plane;
    pending.size = size;
    hasPending = true;
    if (backgroundPacking.load() && size >= kBackgroundLevelBytes) {
        // A thread that cannot be started only means packing here instead.
        try {
            packer = std::thread([this] { Pack(pending); });
            return 0;
        } catch (const std::system_error&) {
        }
    }
    Pack(pending);
    return 0;
}

int LevelPipeline::WritePending()
{
    if (!hasPending)
        return 0;
    if (packer.joinable())
        packer.join();
    if (coding == LevelCoding::MarkedLzss) {
        WriteWord(kLzssMarker1, out);
        WriteWord(kLzssMarker2, out);
    }
    if (WriteLevelSize(out, pending.width, pending.height) < 0)
        return -1;
    return WritePackedLevel(out, pending.packed);
}

void LevelPipeline::DropPending()
{
    if (packer.joinable())
        packer.join();
    DeletePlane(pending.plane);
    pending = Level();
    hasPending = false;
}

int LevelPipeline::Finish(uint8_t*& lastPlane)
{
    const int result = WritePending();
    lastPlane = pending.plane;
    pending.plane = nullptr;
    DropPending();
    return result;
}
