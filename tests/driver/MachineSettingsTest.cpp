/*
 * Hands registry export text straight to FindRegistryValue, without a file or the system registry,
 * and checks which value comes back or that the lookup fails.
 */
#include "platform/RegistryFile.h"

#include <gtest/gtest.h>

namespace {

// Written without the HKEY_LOCAL_MACHINE root that the section headings carry.
constexpr const char* kKey = "Software\\Tovin\\Quillon";
constexpr const char* kValue = "Final Txt Source";

TEST(RegistryFile, FindsTheValueInItsSectionIgnoringCase)
{
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                             "\"Final Txt Source\"=\"wrong\"\r\n\r\n"
                             "[hkey_local_machine\\SOFTWARE\\Tovin\\Quillon]\r\n"
                             "\"Other\"=\"x\"\r\n"
                             "\"final txt source\"=\"D:\\\\Data \\\"A\\\"\"\r\n";
    std::string value;
    ASSERT_TRUE(FindRegistryValue(text, kKey, kValue, value));
    EXPECT_EQ(value, "D:\\Data \"A\"");
}

TEST(RegistryFile, MissingOrUnreadableValues)
{
    std::string value;
    EXPECT_FALSE(FindRegistryValue("", kKey, kValue, value));
    EXPECT_FALSE(
        FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Other\"=\"x\"\n", kKey, kValue, value));
    // The closing quote is missing, so the value is refused.
    EXPECT_FALSE(FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Final Txt Source\"=\"open\n",
                                   kKey, kValue, value));
    // The length limit lies between these two: 256 characters are refused, and the 255 left by
    // substr(1) are accepted.
    const std::string longValue(256, 'x');
    EXPECT_FALSE(FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Final Txt Source\"=\"" +
                                       longValue + "\"\n",
                                   kKey, kValue, value));
    EXPECT_TRUE(FindRegistryValue("[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Final Txt Source\"=\"" +
                                      longValue.substr(1) + "\"\n",
                                  kKey, kValue, value));
}

} // namespace
