// The machine setting on Windows: the registry value "Final Txt Source" of
// HKEY_LOCAL_MACHINE\Software\Tovin\Quillon names the folder of TexInfo.bin.
// (The POSIX build reads the same setting from a registry export file; its
// tests are in SizeLimitTest.cpp.)

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

class RegistrySetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tovin\\Quillon", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        WriteBytes(dir / "big.tga", MakeFlatTga32(128, 128, 0xFF336699));
        WriteTexInfo(dir / "TexInfo.bin", {{"other.paa", 64}, {"small.tga", 16}});
    }
    void TearDown() override
    {
        if (key) {
            RegDeleteValueA(key, kValue);
            RegCloseKey(key);
        }
    }

    void SetFolder(std::string folder)
    {
        for (char& c : folder)
            if (c == '/')
                c = '\\';
        ASSERT_EQ(RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                 static_cast<DWORD>(folder.size() + 1)),
                  ERROR_SUCCESS);
    }

    static constexpr const char* kValue = "Final Txt Source";
    HKEY key = nullptr;
    TempDir dir;
};

TEST_F(RegistrySetting, NamesTheFolderOfTheSizeTable)
{
    SetFolder(dir.Path());
    const RunResult result = RunIn(dir, {"big.tga", "small.tga", "-size=64"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Limit size of small.tga to 16big.tga\n");
    EXPECT_EQ(ReadTga32(dir / "small.tga").width, 16);
}

// A value that does not fit the 256-byte buffer cannot be read: the default
// limit applies.
TEST_F(RegistrySetting, ValueLongerThan255CharactersIsIgnored)
{
    SetFolder(dir.Path() + "/" + std::string(256, 'x'));
    const RunResult result = RunIn(dir, {"big.tga", "small.tga", "-size=64"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Limit size of small.tga to 1024big.tga\n");
    EXPECT_EQ(ReadTga32(dir / "small.tga").width, 64);
}

} // namespace
