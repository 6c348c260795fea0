/*
 * Keeps the size records in an array, with an index beside it that turns a name into a position.
 * The two have to change together, so code that alters entries rebuilds the index or adds to it
 * before returning. LoadTexInfo treats its file as optional and rereads it only when newer, while
 * LoadNamedTexInfo insists on a complete one. Lookups may append entries, except through
 * EntriesFor, which only reads.
 */
#include "driver/SizeTable.h"

#include "driver/FileTimes.h"
#include "driver/TexInfoRecord.h"
#include "formats/stream/InputFile.h"
#include "base/Failure.h"
#include "base/Paths.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kSettingKey = "Software\\Tovin\\Quillon";
constexpr const char* kSettingValue = "Final Txt Source";
constexpr int16_t kDefaultMaxSize = 1024;

std::string FindTexInfoPath()
{
    std::string folder;
    if (!ReadMachineSetting(kSettingKey, kSettingValue, folder))
        return std::string();
    return folder + kPathSeparator + "TexInfo.bin";
}

// The file-name part of path, the name the table is searched for.
std::string TableName(const std::string& path)
{
    const size_t separator = path.rfind(kPathSeparator);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

void SizeTable::LoadTexInfo()
{
    const std::string path = FindTexInfoPath();
    const uint64_t time = FileTime(path);
    // A time of 0 never passes, so without a file the table stays as it is. A file that fails to
    // open leaves an empty table, and its noted time keeps it from being retried until it is
    // newer.
    if (time <= loadedTime)
        return;
    loadedTime = time;
    InputFile in;
    if (in.Open(path))
        ReadTexInfo(in);
    else
        Clear();
}

void SizeTable::Clear()
{
    entries.Release();
    // Rebuilding over no entries drops positions that would otherwise point into the released
    // array.
    index.Rebuild(entries.Data(), 0);
}

bool SizeTable::LoadNamedTexInfo(const std::string& path)
{
    // Emptied first, so that no failure below leaves entries of an earlier load. loadedTime is not
    // touched: a later LoadTexInfo can still replace this table.
    Clear();
    InputFile in;
    if (!in.Open(path))
        return false;
    const int64_t size = in.Size();
    // A file of 100 bytes is refused, as 100 % 40 leaves 20. One of 120 bytes goes on and has to
    // yield 3 entries.
    if (size % static_cast<int64_t>(kTexInfoRecordSize) != 0) {
        RecordFailure("the size table ends inside a record (%" PRId64 " bytes, not a whole number of %d-byte records)",
                      size, static_cast<int>(kTexInfoRecordSize));
        return false;
    }
    ReadTexInfo(in);
    // ReadTexInfo returns no status, so a read error or a lack of memory shows only as too few
    // entries. The product is taken in 64 bits because it can pass INT32_MAX.
    if (static_cast<int64_t>(entries.Count()) * static_cast<int64_t>(kTexInfoRecordSize) != size) {
        RecordFailure("the size table cannot be read to its end");
        Clear();
        return false;
    }
    return true;
}

void SizeTable::ReadTexInfo(ByteSource& in)
{
    entries.Release();
    // The size of the input tells how many records follow; a table of a
    // million entries is then read without copying it at every step.
    const int64_t records = in.Remaining() / static_cast<int64_t>(kTexInfoRecordSize);
    // Reserving only saves copying: its outcome is not checked here, and Append below still
    // reports a lack of memory.
    if (records > 0 && records <= INT32_MAX)
        entries.Reserve(static_cast<int32_t>(records));
    uint8_t record[kTexInfoRecordSize];
    while (in.Read(record, kTexInfoRecordSize) == kTexInfoRecordSize) {
        // Leaves the loop rather than the method, so that the index is still rebuilt over the
        // records already read.
        if (!entries.Append(DecodeTexInfoRecord(record)))
            break;
    }
    index.Rebuild(entries.Data(), entries.Count());
}

TexInfoEntry* SizeTable::FindOrAddTexInfo(const std::string& name)
{
    const int32_t found = index.Find(entries.Data(), name);
    if (found >= 0)
        return &entries[found];
    // Zeroing the entry terminates a name shorter than the field.
    TexInfoEntry entry = {};
    std::memcpy(entry.name, name.data(), name.size() < sizeof entry.name ? name.size() : sizeof entry.name);
    entry.maxSize = kDefaultMaxSize;
    // A large table grows by a share of its size, not by the step alone, so
    // that names missing from a table of a million entries do not copy it
    // again every 64 lookups.
    if (!entries.AppendGrowingByShare(entry))
        return nullptr;
    // Added only after the append has succeeded, as the position passed is that of the new last
    // entry. Growing can move the array, so pointers returned by earlier lookups may no longer
    // hold.
    index.Add(entries.Data(), entries.Count() - 1);
    return &entries[entries.Count() - 1];
}

int32_t SizeTable::SizeLimitFor(const std::string& path)
{
    const TexInfoEntry* entry = FindOrAddTexInfo(TableName(path));
    return entry ? entry->maxSize : kDefaultMaxSize;
}

std::vector<TexInfoEntry> SizeTable::EntriesFor(const std::vector<std::string>& paths) const
{
    std::vector<int32_t> positions;
    for (const std::string& path : paths) {
        const int32_t found = index.Find(entries.Data(), TableName(path));
        if (found >= 0)
            positions.push_back(found);
    }
    // Paths in different folders can share a file name and so a position. std::unique removes only
    // neighbours, hence the sort: 7, 2, 7 becomes 2, 7, 7 and then 2, 7.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::vector<TexInfoEntry> found;
    for (const int32_t position : positions)
        found.push_back(entries[position]);
    return found;
}
