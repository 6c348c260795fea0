/*
 * Answers how large a picture may be, from one table at file scope that the whole process shares.
 * LoadTexInfo fills it through ReadTexInfo, and lookups then scan it from the front, so the first
 * of duplicate records wins. A lookup of an unknown name appends an entry, so even SizeLimitFor
 * can change the shared table.
 */
#include "driver/SizeLimits.h"

#include "driver/Conversion.h"
#include "formats/stream/InputFile.h"
#include "formats/stream/LittleEndian.h"
#include "picture/GrowableArray.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

#include <cctype>
#include <cstring>

namespace {

constexpr const char* kSettingKey = "Software\\Tovin\\Quillon";
constexpr const char* kSettingValue = "Final Txt Source";
constexpr int16_t kDefaultMaxSize = 1024;
constexpr size_t kRecordSize = 40;

GrowableArray<TexInfoEntry> texInfo;
uint64_t texInfoTime = 0;

std::string FindTexInfoPath()
{
    std::string folder;
    if (!ReadMachineSetting(kSettingKey, kSettingValue, folder))
        return std::string();
    return folder + kPathSeparator + "TexInfo.bin";
}

// The name field holds up to 32 characters and need not be terminated: compare
// within the field only.
bool NameMatches(const TexInfoEntry& entry, const std::string& name)
{
    if (name.size() > sizeof entry.name)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(entry.name[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    // A matching start is not enough, the field has to end there too: "grass.pa" does not match
    // "grass.paa", whose name[8] is 'a'. A name of 32 characters fills the field, and name[32]
    // would lie outside it.
    return name.size() == sizeof entry.name || entry.name[name.size()] == '\0';
}

TexInfoEntry DecodeRecord(const uint8_t (&record)[kRecordSize])
{
    TexInfoEntry entry;
    std::memcpy(entry.name, record, sizeof entry.name);
    // The fields are read in file order, at offsets 32, 34 and 36, rather than copied over the
    // struct, so the host's byte order does not matter.
    MemorySource fields(record + 32, 8);
    entry.reserved1 = static_cast<int16_t>(ReadWord(fields));
    entry.maxSize = static_cast<int16_t>(ReadWord(fields));
    entry.reserved2 = ReadInt32(fields);
    return entry;
}

} // namespace

void LoadTexInfo()
{
    const std::string path = FindTexInfoPath();
    const uint64_t time = FileTime(path);
    // A time of 0, as for a missing file, is never newer, so the table then stays as it is. The
    // time is noted before opening: a file that cannot be opened empties the table and is not
    // tried again until its time advances.
    if (time <= texInfoTime)
        return;
    texInfoTime = time;
    InputFile in;
    if (in.Open(path))
        ReadTexInfo(in);
    else
        texInfo.Release();
}

void ReadTexInfo(ByteSource& in)
{
    texInfo.Release();
    uint8_t record[kRecordSize];
    while (in.Read(record, kRecordSize) == kRecordSize) {
        // When memory runs out, the records read so far stay in use.
        if (!texInfo.Append(DecodeRecord(record)))
            return;
    }
}

TexInfoEntry* FindOrAddTexInfo(const std::string& name)
{
    for (int32_t i = 0; i < texInfo.Count(); ++i) {
        if (NameMatches(texInfo[i], name))
            return &texInfo[i];
    }
    TexInfoEntry entry = {};
    std::memcpy(entry.name, name.data(), name.size() < sizeof entry.name ? name.size() : sizeof entry.name);
    entry.maxSize = kDefaultMaxSize;
    if (!texInfo.Append(entry))
        return nullptr;
    return &texInfo[texInfo.Count() - 1];
}

int32_t SizeLimitFor(const std::string& path)
{
    const size_t separator = path.rfind(kPathSeparator);
    const TexInfoEntry* entry = FindOrAddTexInfo(separator == std::string::npos ? path : path.substr(separator + 1));
    // Without memory for a new entry the answer is still 1024, the limit that entry would have
    // had.
    return entry ? entry->maxSize : kDefaultMaxSize;
}
