#include "CliSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A TexInfo.bin folder with the machine setting pointing at it.
class SizeLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteRegistry(dir / "registry.reg", dir.Path());
        WriteBytes(dir / "big.tga", MakeFlatTga32(512, 512, 0xFF336699));
    }

    RunResult Convert(const std::vector<std::string>& arguments) { return RunIn(dir, arguments, dir / "registry.reg"); }

    TempDir dir;
};

TEST_F(SizeLimits, TableEntriesCombineWithTheCommandLimit)
{
    WriteTexInfo(dir / "TexInfo.bin", {{"l256.tga", 256}, {"l0.tga", 0}, {"GRASS.TGA", 128}});
    struct Case {
        std::vector<std::string> arguments;
        const char* destination;
        int entry;
        int edge;
    };
    const Case cases[] = {
        {{"big.tga", "l256.tga"}, "l256.tga", 256, 512},
        {{"-size=300", "big.tga", "l256.tga"}, "l256.tga", 256, 256},
        {{"-size=300", "big.tga", "l0.tga"}, "l0.tga", 0, 512},
        {{"-size=300", "big.tga", "other.tga"}, "other.tga", 1024, 256},
        {{"-size=300", "big.tga", "grass.tga"}, "grass.tga", 128, 128},
    };
    for (const Case& c : cases) {
        std::remove((dir / c.destination).c_str());
        const RunResult result = Convert(c.arguments);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output,
                  std::string("Limit size of ") + c.destination + " to " + std::to_string(c.entry) + "big.tga\n");
        EXPECT_EQ(TgaSize(dir / c.destination), std::make_pair(c.edge, c.edge)) << c.destination;
    }
}

TEST_F(SizeLimits, UnlistedNamesAreLimitedTo1024)
{
    WriteTexInfo(dir / "TexInfo.bin", {});
    WriteBytes(dir / "wide.tga", MakeFlatTga32(2048, 256, 0xFF336699));
    const RunResult result = Convert({"-size=2048", "wide.tga", "out.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(TgaSize(dir / "out.tga"), std::make_pair(1024, 128));
}

TEST_F(SizeLimits, PartialRecordsAndFullLengthNamesAreHandled)
{
    const std::string longName = "abcdefghijklmnopqrstuvwxyz01.tga"; // 32 characters, no terminator
    ASSERT_EQ(longName.size(), 32u);
    WriteTexInfo(dir / "TexInfo.bin", {{longName, 64}, {"next.tga", 32}});
    std::vector<uint8_t> bytes = ReadBytes(dir / "TexInfo.bin");
    bytes.insert(bytes.end(), 20, 0x41);
    WriteBytes(dir / "TexInfo.bin", bytes);
    RunResult result = Convert({"big.tga", longName});
    EXPECT_EQ(result.output, "Limit size of " + longName + " to 64big.tga\n");
    result = Convert({"big.tga", "next.tga"});
    EXPECT_EQ(result.output, "Limit size of next.tga to 32big.tga\n");
}

TEST_F(SizeLimits, MissingSettingOrTableMeans1024)
{
    WriteTexInfo(dir / "TexInfo.bin", {{"l256.tga", 256}});
    WriteBytes(dir / "no-value.reg", {'[', ']', '\n'});
    for (const std::string& registry : {dir / "no-value.reg", dir / "missing.reg"}) {
        std::remove((dir / "l256.tga").c_str());
        const RunResult result = RunIn(dir, {"big.tga", "l256.tga"}, registry);
        EXPECT_EQ(result.output, "Limit size of l256.tga to 1024big.tga\n") << registry;
    }
    WriteRegistry(dir / "elsewhere.reg", dir / "no-such-folder");
    std::remove((dir / "l256.tga").c_str());
    const RunResult result = RunIn(dir, {"big.tga", "l256.tga"}, dir / "elsewhere.reg");
    EXPECT_EQ(result.output, "Limit size of l256.tga to 1024big.tga\n");
}

} // namespace
