/*
 * Compares byte vectors, or whole sets of named files, and words the first difference for a test
 * failure. SameBytesFormat finds the offset, Byte shows what each side holds there, and SectionAt
 * parses the expected bytes to name the place within a texture file. SameFilesFormat looks first
 * for names that only actual holds, then walks expected and hands each pair to SameBytesFormat,
 * putting the file name before its message.
 */
#include "SameBytes.h"

#include "EngineFiles.h"
#include "formats/engine/EngineLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string Byte(const std::vector<uint8_t>& bytes, size_t offset)
{
    // One vector may be just the start of the other, so offset can equal its size.
    if (offset >= bytes.size())
        return "the end (" + std::to_string(bytes.size()) + " bytes)";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", bytes[offset]);
    return text;
}

// The section of a PAC or PAA file that holds offset, and where in it; empty
// when the bytes parse as neither.
std::string SectionAt(const std::vector<uint8_t>& file, size_t offset)
{
    const int magic = file.size() >= 2 ? file[0] | file[1] << 8 : 0;
    const bool paa = magic == kPaaMagic4444 || magic == kPaaMagic88;
    const ParsedTexture texture = paa ? ParsePaa(file) : ParsePac(file);
    // A parse that broke off lists only the sections before the break, so no place is named.
    if (!texture.ok)
        return "";
    for (const FileSection& section : texture.sections) {
        if (offset >= section.begin && offset < section.end)
            return std::string(paa ? "PAA " : "PAC ") + section.name + ", byte " +
                   std::to_string(offset - section.begin) + " of " + std::to_string(section.end - section.begin);
    }
    // The sections of a complete parse cover the file without gaps, so this is reached when actual
    // has bytes beyond the end of expected.
    return std::string(paa ? "PAA" : "PAC") + ", past its end marker";
}

} // namespace

::testing::AssertionResult SameBytesFormat(const char* actualText, const char* expectedText,
                                           const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    // Giving both ends stops the search at the shorter vector: 3 bytes against the same 3 plus 2
    // more yield offset 3, and the check below still sees a difference.
    const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (differ.first == actual.end() && differ.second == expected.end())
        return ::testing::AssertionSuccess();
    const size_t offset = static_cast<size_t>(differ.first - actual.begin());
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << actualText << " and " << expectedText << " differ first at offset " << offset << ": "
            << Byte(actual, offset) << " where " << Byte(expected, offset) << " was expected";
    const std::string section = SectionAt(expected, offset);
    if (!section.empty())
        failure << " (" << section << ")";
    failure << "; " << actual.size() << " bytes, " << expected.size() << " expected";
    return failure;
}

::testing::AssertionResult SameFilesFormat(const char* actualText, const char* expectedText, const FileSet& actual,
                                           const FileSet& expected)
{
    for (const auto& [name, bytes] : actual) {
        if (!expected.count(name))
            return ::testing::AssertionFailure()
                   << actualText << " holds " << name << ", " << expectedText << " does not";
    }
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            return ::testing::AssertionFailure()
                   << expectedText << " holds " << name << ", " << actualText << " does not";
        const ::testing::AssertionResult same = SameBytesFormat(actualText, expectedText, found->second, bytes);
        if (!same)
            return ::testing::AssertionFailure() << name << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}
