/*
 * Makes the sample files for the inspector tests and works out where their level records lie.
 * Pictures are painted from a colour function and saved by path, while the PAC file is put
 * together in memory. LevelPlaces parses a finished file and adds up the sizes of its parts.
 */
#include "InspectorFiles.h"

#include "EngineFiles.h"
#include "PictureSupport.h"
#include "formats/PictureFiles.h"
#include "picture/Picture.h"

#include <gtest/gtest.h>

namespace {

void SavePicture(const std::string& path, uint32_t (*colour)(int x, int y))
{
    Picture picture;
    PaintPixels(picture, 64, 32, colour, Alpha::Opacity);
    ASSERT_EQ(SavePicture(picture, path), 0) << path;
}

} // namespace

void SaveColourful(const std::string& path)
{
    SavePicture(path, [](int x, int y) {
        return 0xFF000000u | uint32_t(x * 13 & 0xFF) << 16 | uint32_t(y * 29 & 0xFF) << 8 | uint32_t(x * y & 0xFF);
    });
}

void SaveGrey(const std::string& path)
{
    SavePicture(path, [](int x, int y) {
        const uint32_t grey = uint32_t(x * 4 + y) & 0xFF;
        return 0xFF000000u | grey << 16 | grey << 8 | grey;
    });
}

Bytes RunLengthPac()
{
    Bytes large(8 * 6, 1);
    // The odd byte splits the 48 pixels into runs of 5 and 42 equal bytes around a single 2.
    large[5] = 2;
    const Bytes small = {0, 0, 0, 1, 2, 1, 0, 0, 0, 2, 2, 2};
    return FileBytes()
        .Tag("CGVA", {1, 2, 3, 4})
        .Palette({0x00FF00FF, 0x00102030, 0x00FFFFFF})
        .Level(8, 6, Rle(large))
        .Level(4, 3, Rle(small))
        .EndMarker()
        .bytes;
}

std::vector<LevelPlace> LevelPlaces(const Bytes& file, bool pac)
{
    const ParsedTexture texture = pac ? ParsePac(file) : ParsePaa(file);
    EXPECT_TRUE(texture.ok);
    // The converter writes one four-byte payload per tag.
    size_t at = (pac ? 0 : 2) + 16 * texture.tagNames.size() + 2 + 3 * texture.palette.size();
    // For RunLengthPac, with one tag and three colours, the first record starts at 0 + 16 + 2 + 9
    // = 27.
    std::vector<LevelPlace> places;
    for (const LevelRecord& level : texture.levels) {
        LevelPlace place;
        place.header = at;
        // A marked level has four more bytes ahead of its seven-byte header.
        place.data = at + (level.marked ? 4 : 0) + 7;
        place.end = place.data + level.packed.size();
        places.push_back(place);
        at = place.end;
    }
    return places;
}
