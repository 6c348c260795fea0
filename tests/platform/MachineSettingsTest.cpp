/*
 * Exercises reading one setting out of a registry export held in memory. DecodeRegistryFile turns
 * raw bytes into UTF-8 text, IsRegistryExport judges whether such text looks like an export, and
 * FindRegistryValue searches it for a key's value. Inputs are literals built in the tests, so
 * neither a file nor the registry is needed.
 */
#include "base/RegistryFile.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kKey = "Software\\Tovin\\Quillon";
constexpr const char* kValue = "Final Txt Source";

TEST(RegistryFile, FindsTheValueInItsSectionIgnoringCase)
{
    // The same value name comes first under another key, so a search that ignored sections would
    // return "wrong".
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                             "\"Final Txt Source\"=\"wrong\"\r\n\r\n"
                             "[hkey_local_machine\\SOFTWARE\\Tovin\\Quillon]\r\n"
                             "\"Other\"=\"x\"\r\n"
                             "\"final txt source\"=\"D:\\\\Data \\\"A\\\"\"\r\n";
    std::string value;
    ASSERT_TRUE(FindRegistryValue(text, kKey, kValue, value));
    // Escapes are undone: a doubled backslash becomes one, and a backslash before a quote leaves
    // just the quote.
    EXPECT_EQ(value, "D:\\Data \"A\"");
}

TEST(RegistryFile, MissingOrUnreadableValues)
{
    std::string value;
    EXPECT_FALSE(FindRegistryValue("", kKey, kValue, value));
    EXPECT_FALSE(
        FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Other\"=\"x\"\n", kKey, kValue, value));
    // The closing quote is missing, so the value is refused, not cut at the line end.
    EXPECT_FALSE(FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Final Txt Source\"=\"open\n",
                                   kKey, kValue, value));
    // Pins the length limit: 256 characters fail, while the 255 left by substr(1) pass.
    const std::string longValue(256, 'x');
    EXPECT_FALSE(FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Final Txt Source\"=\"" +
                                       longValue + "\"\n",
                                   kKey, kValue, value));
    EXPECT_TRUE(FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Final Txt Source\"=\"" +
                                      longValue.substr(1) + "\"\n",
                                  kKey, kValue, value));
}

TEST(RegistryFile, ByteOrderMarksDecideTheEncoding)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
        std::string text;
    };
    // Inputs with embedded zeros need explicit lengths. In the 15-byte case D83D DE00 joins into
    // U+1F600, the lone D800 becomes U+FFFD, and the odd last byte is dropped.
    const Case cases[] = {
        {"8-bit text", "[K]\r\n", true, "[K]\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[K]", true, "[K]"},
        {"UTF-16 LE: e acute, a pair for U+1F600, a lone surrogate, an odd last byte",
         std::string("\xFF\xFE[\0\xE9\0=\xD8\x00\xDE]\0\x00\xD8!", 15), true, "[\xC3\xA9\xF0\x9F\x98\x80]\xEF\xBF\xBD"},
        {"UTF-16 BE", std::string("\xFE\xFF\0[", 4), false, ""},
        {"UTF-32 LE", std::string("\xFF\xFE\0\0[\0\0\0", 8), false, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(DecodeRegistryFile(c.bytes, text), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_EQ(text, c.text) << c.what;
        }
    }
}

TEST(RegistryFile, AnExportHasAHeaderOrAKeyLine)
{
    // Empty text passes as an export, though no value can be found in it.
    EXPECT_TRUE(IsRegistryExport(""));
    EXPECT_TRUE(IsRegistryExport("Windows Registry Editor Version 5.00\r\n"));
    EXPECT_TRUE(IsRegistryExport("REGEDIT4\n"));
    EXPECT_TRUE(IsRegistryExport("; comment\n[HKEY_LOCAL_MACHINE\\Software]\n"));
    EXPECT_FALSE(IsRegistryExport("GIF89a\x01\x02"));
    EXPECT_FALSE(IsRegistryExport("\"Final Txt Source\"=\"x\"\n"));
}

} // namespace
