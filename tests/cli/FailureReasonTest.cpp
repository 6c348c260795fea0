// Every failed conversion prints its Error line on standard output and one
// line "texforge: <path>: <reason>" on standard error.

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace {

// Copies the first size bytes to make a truncated file. The size must not exceed bytes.size(), or
// the end iterator would lie outside the vector. The cast is there because iterator offsets are
// signed.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t size)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST(FailureReasons, EachFailedConversionSaysWhy)
{
    TempDir dir;
    WriteBytes(dir / "good.tga", MakeFlatTga32(8, 8, 0xFF336699));
    WriteBytes(dir / "picture.psd", {1, 2, 3});
    WriteBytes(dir / "noext", {1, 2, 3});
    WriteBytes(dir / "empty.tga", MakeTga32(0, 5, {}));
    // The full file has an 18-byte header and 128 x 128 x 4 = 65536 bytes of pixels, 65554 in all.
    // Cutting it at 18432 ends it well inside the pixels, and the expected message names both
    // numbers.
    WriteBytes(dir / "cut.tga", Prefix(MakeFlatTga32(128, 128, 0xFF336699), 18432));
    std::vector<uint8_t> type32 = MakeFlatTga32(2, 2, 0xFF336699);
    // Only the image type is changed, so the rest of the file stays valid and the type alone must
    // cause the refusal.
    type32[2] = 32;
    WriteBytes(dir / "type32.tga", type32);
    // The four 0xFF bytes in the header are the width and height, which give the 65535 x 65535 of
    // the expected message. The file itself is only 30 bytes long, and the reason given is its
    // dimensions, not its missing data.
    std::vector<uint8_t> huge = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 24, 0x20};
    huge.resize(30, 0xFF);
    WriteBytes(dir / "huge.tga", huge);
    // A folder with a picture's extension, given as the source together with a destination, must
    // be refused as a folder rather than read or scanned.
    std::filesystem::create_directory(dir / "folder.tga");
    // A GIF whose screen has no colour table and whose image brings none.
    WriteBytes(dir / "untabled.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0,    0,    0, 0x2C, 0,
                                      0,   0,   0,   1,   0,   1,   0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B});
    // The fixture must be longer than 1500 bytes, as Prefix requires.
    WriteBytes(dir / "cut.pac", Prefix(ReadBytes(std::string(TEXFORGE_FIXTURES) + "/palette/golden64.pac"), 1500));

    struct Case {
        const char* source;
        const char* destination;
        // The whole of standard error, so the GIF case also includes the line that comes before
        // its reason.
        const char* errors;
    };
    const Case cases[] = {
        {"picture.psd", "out.paa", "texforge: picture.psd: not a picture texforge reads (.psd)\n"},
        {"noext", "out.paa", "texforge: noext: not a picture texforge reads (no extension)\n"},
        {"empty.tga", "out.paa", "texforge: empty.tga: width or height is 0\n"},
        {"cut.tga", "out.paa", "texforge: cut.tga: the file ends inside the pixel data (byte 18432 of 65554)\n"},
        {"type32.tga", "out.paa", "texforge: type32.tga: TGA image type 32 is not supported\n"},
        {"huge.tga", "out.paa", "texforge: huge.tga: the picture is 65535 x 65535 texels, more than 16384 x 16384\n"},
        {"folder.tga", "out.paa", "texforge: folder.tga: a folder, not a regular file\n"},
        {"untabled.gif", "out.paa",
         "Invalid GIF file format: untabled.gif\ntexforge: untabled.gif: the GIF has no colour table\n"},
        {"cut.pac", "out.paa", "texforge: cut.pac: the file ends inside the packed level data (byte 1500)\n"},
        {"good.tga", "nofolder/out.paa",
         "texforge: nofolder/out.paa: cannot create a file beside the destination" NO_SUCH_PATH "\n"},
    };
    // The last case has a good source, so its failure can only come from the destination's folder,
    // which does not exist.
    for (const Case& c : cases) {
        const RunResult result = RunIn(dir, {c.source, c.destination});
        EXPECT_EQ(result.status, 1) << c.source;
        EXPECT_EQ(result.output, std::string("Limit size of ") + c.destination + " to 1024" + c.source + "\nError " +
                                     c.source + "->" + c.destination + "\n");
        EXPECT_EQ(result.errors, c.errors);
        // Nine of the ten cases name this out.paa. If one of them left it behind, the next would
        // find an existing destination and its output could differ.
        EXPECT_FALSE(FileExists(dir / "out.paa")) << c.source;
    }
}

// An -out= folder that cannot be made fails the run before anything is
// converted, with the folder the system refused (blocker itself, or on
// Windows the path below it).
TEST(FailureReasons, AnOutFolderThatCannotBeMadeSaysWhich)
{
    TempDir dir;
    // A regular file cannot hold a folder, so blocker/out cannot be created.
    WriteBytes(dir / "blocker", {1});
    WriteBytes(dir / "good.tga", MakeFlatTga32(8, 8, 0xFF336699));
    const RunResult result = RunIn(dir, {"-out=blocker/out", "good.tga"});
    EXPECT_EQ(result.status, 1);
    // Not even the limit text for good.tga is printed, which shows that the run stopped before its
    // first source.
    EXPECT_EQ(result.output, "");
    // Searching backwards from position 0 tests whether the text starts this way. Only the
    // beginning is compared, because the rest differs between systems.
    EXPECT_EQ(result.errors.rfind("texforge: blocker/out: cannot create the folder blocker", 0), 0u) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
}

// Standard output of a folder scan keeps going after a failure; each failed
// file gets its own line on standard error.
TEST(FailureReasons, OneLinePerFailedFileOfAScan)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "root");
    // The two broken files sort before the good one, so c.tga is converted only if the scan
    // survives both failures.
    WriteBytes(dir / "root/a.tga", {0, 0, 2});
    WriteBytes(dir / "root/b.gif", {'G', 'I', 'F'});
    WriteBytes(dir / "root/c.tga", MakeFlatTga32(8, 8, 0xFF336699));
    const RunResult result = RunIn(dir, {"root"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Scanning folder root\n"
                             "Limit size of root/a.paa to 1024root/a.tga\nError root/a.tga->root/a.paa\n"
                             "Limit size of root/b.pac to 1024root/b.gif\nError root/b.gif->root/b.pac\n"
                             "Limit size of root/c.paa to 1024root/c.tga\n");
    const std::string eof = "Premature End Of File reading GIF image\n";
    // The messages keep the order of the scan. For the GIF, two lines come before the line with
    // the path and reason, so one failed file can add more than its own line.
    EXPECT_EQ(result.errors, "texforge: root/a.tga: the file ends inside the TGA header (byte 3 of 18)\n" + eof +
                                 "Invalid GIF file format: root/b.gif\n"
                                 "texforge: root/b.gif: the file ends inside the GIF header\n");
}

} // namespace
