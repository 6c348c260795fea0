#include "TestSupport.h"
#include "driver/SizeTable.h"
#include "formats/stream/ByteSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Loads a table of (name, maxSize) records; names fill the 32-byte field
// without a terminator when they are 32 characters long.
void LoadTable(SizeTable& table, const std::vector<std::pair<std::string, int>>& entries)
{
    std::vector<uint8_t> bytes(entries.size() * 40, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* record = &bytes[i * 40];
        std::memcpy(record, entries[i].first.data(), entries[i].first.size());
        record[34] = static_cast<uint8_t>(entries[i].second);
        record[35] = static_cast<uint8_t>(entries[i].second >> 8);
    }
    MemorySource in(bytes.data(), bytes.size());
    table.ReadTexInfo(in);
}

TEST(SizeTable, LookupIgnoresCaseAndFindsTheFirstOfEqualNames)
{
    const std::string full(32, 'f');
    SizeTable table;
    LoadTable(table, {{"Grass.paa", 256}, {"rock.paa", 0}, {"GRASS.PAA", 64}, {full, 512}, {"grass.paa", 32}});
    EXPECT_EQ(table.SizeLimitFor(NativePath("textures/grass.PAA")), 256);
    EXPECT_EQ(table.SizeLimitFor("ROCK.paa"), 0);
    EXPECT_EQ(table.SizeLimitFor(full), 512); // the whole field, no terminator
    EXPECT_EQ(table.SizeLimitFor(full.substr(0, 31)), 1024);
    EXPECT_EQ(table.SizeLimitFor(full + "x"), 1024); // longer than the field: never in the table
    // A name not in the table is added once and found again.
    TexInfoEntry* added = table.FindOrAddTexInfo("new.paa");
    ASSERT_NE(added, nullptr);
    added->maxSize = 128;
    EXPECT_EQ(table.FindOrAddTexInfo("NEW.PAA"), added);
    EXPECT_EQ(table.SizeLimitFor("new.paa"), 128);
}

// A million entries: the lookups that each walked the whole table now take
// one probe; the results are those of a walk from the start.
TEST(SizeTable, MillionEntryTableFindsEveryEntry)
{
    constexpr int kEntries = 1000000;
    std::vector<std::pair<std::string, int>> entries;
    entries.reserve(kEntries + 1);
    for (int i = 0; i < kEntries; ++i)
        entries.emplace_back("t" + std::to_string(i) + ".paa", i % 4096);
    entries.emplace_back("T999999.PAA", 1); // a later entry of a listed name never wins
    SizeTable table;
    LoadTable(table, entries);
    for (int i = 0; i < kEntries; i += 997)
        EXPECT_EQ(table.SizeLimitFor("T" + std::to_string(i) + ".paa"), i % 4096) << i;
    EXPECT_EQ(table.SizeLimitFor("t999999.paa"), 999999 % 4096);
    for (int i = 0; i < 5000; ++i)
        EXPECT_EQ(table.SizeLimitFor("missing" + std::to_string(i) + ".paa"), 1024);
    // The added names grow the index past the loaded ones; all stay found.
    EXPECT_EQ(table.SizeLimitFor("t5.paa"), 5);
    EXPECT_EQ(table.SizeLimitFor("MISSING17.PAA"), 1024);
}

} // namespace
