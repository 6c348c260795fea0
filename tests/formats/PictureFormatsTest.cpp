#include "formats/PictureFormats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PictureFormats, EachExtensionNamesItsFormat)
{
    const struct {
        const char* name;
        const char* format; // null: none
    } cases[] = {
        {"a.tga", "TGA"}, {"a.GIF", "GIF"}, {"a.png", "PNG"},   {"a.jpg", "JPEG"}, {"a.JPEG", "JPEG"},
        {"a.pac", "PAC"}, {"a.paa", "PAA"}, {"a.bmp", nullptr}, {"tga", nullptr},  {"a.tga.txt", nullptr},
    };
    for (const auto& c : cases) {
        const PictureFormatInfo* const format = FormatOfName(c.name);
        EXPECT_EQ(format ? std::string(format->name) : std::string("none"), c.format ? c.format : "none") << c.name;
    }
}

// Whatever a source converts to by default is a format texforge writes, and
// the default for a name of no format is PAC.
TEST(PictureFormats, EveryDefaultDestinationIsWritten)
{
    size_t count = 0;
    const PictureFormatInfo* const formats = PictureFormats(count);
    ASSERT_EQ(count, 6u);
    for (size_t i = 0; i < count; ++i) {
        const PictureFormatInfo* const destination = FormatOfName(formats[i].defaultDestination);
        ASSERT_NE(destination, nullptr) << formats[i].name;
        EXPECT_NE(destination->write, nullptr) << formats[i].name;
        EXPECT_NE(formats[i].load, nullptr) << formats[i].name;
        // Scan ranks follow the table's order.
        if (i > 0 && formats[i].scanRank >= 0) {
            EXPECT_GT(formats[i].scanRank, formats[i - 1].scanRank) << formats[i].name;
        }
    }
    EXPECT_NE(FormatOfName(kDefaultDestination)->write, nullptr);
}

} // namespace
