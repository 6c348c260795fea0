#include "driver/SizeTable.h"

#include "driver/FileTimes.h"
#include "formats/stream/InputFile.h"
#include "formats/stream/LittleEndian.h"
#include "base/Paths.h"
#include "platform/Platform.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kSettingKey = "Software\\Tovin\\Quillon";
constexpr const char* kSettingValue = "Final Txt Source";
constexpr int16_t kDefaultMaxSize = 1024;
constexpr size_t kRecordSize = 40;

std::string FindTexInfoPath()
{
    std::string folder;
    if (!ReadMachineSetting(kSettingKey, kSettingValue, folder))
        return std::string();
    return folder + kPathSeparator + "TexInfo.bin";
}

TexInfoEntry DecodeRecord(const uint8_t (&record)[kRecordSize])
{
    TexInfoEntry entry;
    std::memcpy(entry.name, record, sizeof entry.name);
    MemorySource fields(record + 32, 8);
    entry.reserved1 = static_cast<int16_t>(ReadWord(fields));
    entry.maxSize = static_cast<int16_t>(ReadWord(fields));
    entry.reserved2 = ReadInt32(fields);
    return entry;
}

} // namespace

void SizeTable::LoadTexInfo()
{
    const std::string path = FindTexInfoPath();
    const uint64_t time = FileTime(path);
    if (time <= loadedTime)
        return;
    loadedTime = time;
    InputFile in;
    if (in.Open(path))
        ReadTexInfo(in);
    else
        entries.Release();
}

void SizeTable::ReadTexInfo(ByteSource& in)
{
    entries.Release();
    // The size of the input tells how many records follow; a table of a
    // million entries is then read without copying it at every step.
    const int64_t records = in.Remaining() / static_cast<int64_t>(kRecordSize);
    if (records > 0 && records <= INT32_MAX)
        entries.Reserve(static_cast<int32_t>(records));
    uint8_t record[kRecordSize];
    while (in.Read(record, kRecordSize) == kRecordSize) {
        if (!entries.Append(DecodeRecord(record)))
            break;
    }
    index.Rebuild(entries.Data(), entries.Count());
}

TexInfoEntry* SizeTable::FindOrAddTexInfo(const std::string& name)
{
    const int32_t found = index.Find(entries.Data(), name);
    if (found >= 0)
        return &entries[found];
    TexInfoEntry entry = {};
    std::memcpy(entry.name, name.data(), name.size() < sizeof entry.name ? name.size() : sizeof entry.name);
    entry.maxSize = kDefaultMaxSize;
    // A large table grows by a share of its size, not by the step alone, so
    // that names missing from a table of a million entries do not copy it
    // again every 64 lookups.
    if (!entries.AppendGrowingByShare(entry))
        return nullptr;
    index.Add(entries.Data(), entries.Count() - 1);
    return &entries[entries.Count() - 1];
}

int32_t SizeTable::SizeLimitFor(const std::string& path)
{
    const size_t separator = path.rfind(kPathSeparator);
    const TexInfoEntry* entry = FindOrAddTexInfo(separator == std::string::npos ? path : path.substr(separator + 1));
    return entry ? entry->maxSize : kDefaultMaxSize;
}
