/*
 * Converts size-table records field by field between the struct and their 40 file bytes, so the
 * struct's layout in memory never has to match the file's.
 */
#include "driver/TexInfoRecord.h"

#include "formats/stream/ByteSource.h"
#include "formats/stream/LittleEndian.h"

#include <cstring>

TexInfoEntry DecodeTexInfoRecord(const uint8_t (&record)[kTexInfoRecordSize])
{
    TexInfoEntry entry;
    std::memcpy(entry.name, record, sizeof entry.name);
    MemorySource fields(record + sizeof entry.name, kTexInfoRecordSize - sizeof entry.name);
    entry.reserved1 = static_cast<int16_t>(ReadWord(fields));
    // The cast brings back the sign: bytes FF FF are read as -1.
    entry.maxSize = static_cast<int16_t>(ReadWord(fields));
    entry.reserved2 = ReadInt32(fields);
    return entry;
}

void WriteTexInfoRecord(const TexInfoEntry& entry, ByteSink& out)
{
    out.Write(entry.name, sizeof entry.name);
    WriteWord(static_cast<uint16_t>(entry.reserved1), out);
    WriteWord(static_cast<uint16_t>(entry.maxSize), out);
    WriteInt32(static_cast<uint32_t>(entry.reserved2), out);
}
