/*
 * Gives the texforge program files, folders and patterns without a destination, and checks which
 * files it visits, in what order, and what it names the results. Each test that is not skipped
 * builds a small tree in a temporary folder, runs the program through RunIn or, for permission
 * tests under root, through setpriv, and then compares status, output and files. A failure inside
 * a tree must give status 1 without stopping the rest of the scan. The cases that need links,
 * permission bits or folder descriptors run on POSIX only and are skipped on Windows.
 */
#include "CliSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Creates only the last folder of the path, so parents have to be made first, as the tests do with
// root before root/sub.
void MakeFolder(const std::string& path)
{
    std::filesystem::create_directory(path);
}

// The smallest valid source these tests need. Its content does not matter, only that it converts
// without being resized.
void WriteSmallTga(const std::string& path)
{
    WriteBytes(path, MakeFlatTga32(8, 8, 0xFF336699));
}

TEST(FolderScan, SingleFilesAreNamedAfterTheirSource)
{
    TempDir dir;
    WriteSmallTga(dir / "bricks.tga");
    RunResult result = RunIn(dir, {"bricks.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "Limit size of bricks.paa to 1024bricks.tga\n");
    EXPECT_TRUE(FileExists(dir / "bricks.paa"));

    // An upper-case extension is recognised as well. The new name keeps the case of the stem but
    // gets a lower-case .paa.
    WriteSmallTga(dir / "BRICKS2.TGA");
    result = RunIn(dir, {"BRICKS2.TGA"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(FileExists(dir / "BRICKS2.paa"));
}

TEST(FolderScan, FolderTreeIsConvertedDepthFirst)
{
    TempDir dir;
    MakeFolder(dir / "root");
    MakeFolder(dir / "root/sub");
    WriteSmallTga(dir / "root/a.tga");
    WriteSmallTga(dir / "root/sub/b.tga");
    WriteBytes(dir / "root/sub/c.paa", {1, 2, 3}); // never a source in a scan
    WriteBytes(dir / "root/sub/notes.txt", {1});
    // The trailing slash is repeated in the first scan line as typed, yet the paths built from it
    // do not double it: root/a.tga, not root//a.tga.
    const RunResult result = RunIn(dir, {"root/"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "Scanning folder root/\n"
                             "Limit size of root/a.paa to 1024root/a.tga\n"
                             "Scanning folder root/sub\n"
                             "Limit size of root/sub/b.paa to 1024root/sub/b.tga\n");
    EXPECT_TRUE(FileExists(dir / "root/sub/b.paa"));

    // Everything is up to date now: only the scan and limit lines remain.
    const RunResult again = RunIn(dir, {"root"});
    EXPECT_EQ(again.status, 0);
    // A skipped texture prints its limit text without a newline, so the next scan line continues
    // on the same line.
    EXPECT_EQ(again.output, "Scanning folder root\n"
                            "Limit size of root/a.paa to 1024"
                            "Scanning folder root/sub\n"
                            "Limit size of root/sub/b.paa to 1024");
}

// A folder named like a picture is entered and never converted: it takes no
// destination from the picture beside it either.
TEST(FolderScan, PatternEntersOnlyMatchingFoldersAndAFolderIsNeverAPicture)
{
    TempDir dir;
    MakeFolder(dir / "textures");
    MakeFolder(dir / "textures/sub");
    MakeFolder(dir / "textures/odd.tga");
    WriteSmallTga(dir / "textures/a.tga");
    WriteSmallTga(dir / "textures/sub/b.tga");
    WriteSmallTga(dir / "textures/odd.tga/c.tga");
    // The first scan line shows the pattern itself, so it is the program that expands it. The
    // pattern picks a.tga and the folder odd.tga, but not sub.
    const RunResult result = RunIn(dir, {"textures/*.tga"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "Scanning folder textures/*.tga\n"
                             "Limit size of textures/a.paa to 1024textures/a.tga\n"
                             "Scanning folder textures/odd.tga\n"
                             "Limit size of textures/odd.tga/c.paa to 1024textures/odd.tga/c.tga\n");
    EXPECT_EQ(result.errors, "");
    // The first check shows that sub was not entered, the second that the folder odd.tga was not
    // converted as if it were a picture.
    EXPECT_FALSE(FileExists(dir / "textures/sub/b.paa"));
    EXPECT_FALSE(FileExists(dir / "textures/odd.paa"));

    MakeFolder(dir / "art");
    // The folder has the same stem as the picture beside it. It must neither claim art/grass as
    // its own output nor stop grass.png from being converted.
    MakeFolder(dir / "art/grass.tga");
    WriteBytes(dir / "art/grass.png", ReadBytes(std::string(TEXFORGE_FIXTURES) + "/png/im-rgb8.png"));
    const RunResult png = RunIn(dir, {"art"});
    EXPECT_EQ(png.status, 0) << png.errors;
    // The folder grass.tga is empty, yet there is no warning about missing pictures, because the
    // scan as a whole found one.
    EXPECT_EQ(png.errors, "");
    EXPECT_NE(png.output.find("art/grass.png\n"), std::string::npos) << png.output;
}

// A path that names nothing is a mistake, and so is a pattern whose folder is
// not there; a pattern or folder that holds no picture says so and succeeds.
TEST(FolderScan, MissingPathFailsAndAScanWithoutPicturesWarns)
{
    TempDir dir;
    RunResult result = RunIn(dir, {"nothere"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Scanning folder nothere\n");
    EXPECT_EQ(result.errors, "texforge: nothere: cannot open" NO_SUCH_PATH "\n");
    result = RunIn(dir, {"nosuchdir/*.tga"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Scanning folder nosuchdir/*.tga\n");
    // A pattern is reported as it was typed, although it is the folder nosuchdir that cannot be
    // opened.
    EXPECT_EQ(result.errors, "texforge: nosuchdir/*.tga: cannot open" NO_SUCH_PATH "\n");

    MakeFolder(dir / "empty");
    // A file that is no picture does not count, so this folder is treated as one without pictures.
    WriteBytes(dir / "empty/notes.txt", {1});
    const char* const warning = ": no picture to convert (.tga, .gif, .png, .jpg, .jpeg, .pac)\n";
    result = RunIn(dir, {"empty/*.tga"});
    // Finding nothing to convert is only a warning, so the status stays 0. A missing path above
    // gives 1.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Scanning folder empty/*.tga\n");
    EXPECT_EQ(result.errors, std::string("texforge: warning: empty/*.tga") + warning);
    result = RunIn(dir, {"empty"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Scanning folder empty\n");
    EXPECT_EQ(result.errors, std::string("texforge: warning: empty") + warning);
}

TEST(FolderScan, AFailingFileFailsTheRunButTheScanGoesOn)
{
    TempDir dir;
    MakeFolder(dir / "root");
    // The bad file sorts before the good one, so b-good.paa exists only if the scan went on after
    // the failure.
    WriteBytes(dir / "root/a-bad.tga", {1, 2, 3});
    WriteSmallTga(dir / "root/b-good.tga");
    const RunResult result = RunIn(dir, {"root"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Error root/a-bad.tga->root/a-bad.paa\n"), std::string::npos);
    EXPECT_TRUE(FileExists(dir / "root/b-good.paa"));
}

#ifdef _WIN32
// These four tests keep the names of their POSIX counterparts, so a Windows run reports them as
// skipped instead of leaving them out.
TEST(FolderScan, LinkLoopEndsNormally)
{
    GTEST_SKIP() << "POSIX only: symbolic links";
}
TEST(FolderScan, UnreadableFolderFailsTheRunAndTheScanGoesOn)
{
    GTEST_SKIP() << "POSIX only: permission bits";
}
TEST(FolderScan, TextureBeyondTheLongestPathFailsWithItsReason)
{
    GTEST_SKIP() << "POSIX only: folders past the longest path, built through descriptors";
}
TEST(FolderScan, UnreadableNamedFileFailsAsAPicture)
{
    GTEST_SKIP() << "POSIX only: permission bits";
}
#else
TEST(FolderScan, LinkLoopEndsNormally)
{
    TempDir dir;
    MakeFolder(dir / "root");
    MakeFolder(dir / "root/sub");
    WriteSmallTga(dir / "root/sub/a.tga");
    // The target is resolved from root/sub, so loop leads back to root. Following it would give
    // root/sub/loop/sub/loop and so on.
    ASSERT_EQ(symlink("..", (dir / "root/sub/loop").c_str()), 0);
    const RunResult result = RunIn(dir, {"root"});
    EXPECT_EQ(result.status, 0) << result.output;
    // The link has no line of its own: each folder is listed once, the texture is converted once,
    // and the run still succeeds.
    EXPECT_EQ(result.output, "Scanning folder root\n"
                             "Scanning folder root/sub\n"
                             "Limit size of root/sub/a.paa to 1024root/sub/a.tga\n");
}

// Runs texforge in dir as a user who is not root, so that folder permissions
// apply: setpriv drops to "nobody" when the test runs as root. Skips the test
// when that cannot be done.
#define RUN_WITHOUT_ROOT(result, dir, arguments)                                                                       \
    RunResult result;                                                                                                  \
    if (geteuid() != 0) {                                                                                              \
        result = RunIn(dir, arguments);                                                                                \
    } else {                                                                                                           \
        const char* exe = std::getenv("TEXFORGE_EXE");                                                                 \
        if (!exe || access("/usr/bin/setpriv", X_OK) != 0)                                                             \
            GTEST_SKIP() << "root reads any folder, and setpriv is missing to run as another user";                    \
        if (RunsUnderEmulator())                                                                                       \
            GTEST_SKIP() << "setpriv is a program of the build machine, which the emulator cannot start";              \
        std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", exe};                 \
        asNobody.insert(asNobody.end(), arguments.begin(), arguments.end());                                           \
        result = RunProgram("/usr/bin/setpriv", asNobody, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null"});                \
        if (result.status == 127)                                                                                      \
            GTEST_SKIP() << "the texforge build cannot be run by user nobody here";                                    \
    }

// A folder that cannot be read fails the run with its reason; the scan goes
// on with the rest of the tree.
TEST(FolderScan, UnreadableFolderFailsTheRunAndTheScanGoesOn)
{
    TempDir dir;
    // When the test runs as root, texforge runs as another user, who must be able to enter this
    // folder and write textures below it. The same holds for in.
    chmod(dir.Path().c_str(), 0777);
    MakeFolder(dir / "in");
    MakeFolder(dir / "in/locked");
    chmod((dir / "in").c_str(), 0777);
    WriteSmallTga(dir / "in/a.tga");
    WriteSmallTga(dir / "in/locked/b.tga");
    WriteSmallTga(dir / "in/z.tga");
    // The permissions are removed only after b.tga has been written, as a user other than root
    // could no longer create it afterwards.
    chmod((dir / "in/locked").c_str(), 0);
    // The list needs a name, because the commas of a braced list would split the macro's
    // arguments, and the macro takes both begin() and end() from the same object.
    const std::vector<std::string> arguments = {"in"};
    // This declares result in the test itself. It has to be a macro, since GTEST_SKIP returns from
    // the function it stands in, and from a helper it would not end the test.
    RUN_WITHOUT_ROOT(result, dir, arguments);
    // Access is restored before the checks. With the folder still locked, FileExists could not see
    // inside, and the last check would pass whatever had happened.
    chmod((dir / "in/locked").c_str(), 0755);
    EXPECT_EQ(result.status, 1) << result.errors;
    // The scan line is printed even for the folder that cannot be opened. Entries are taken in
    // name order, folders among files: a.tga, locked, z.tga.
    EXPECT_EQ(result.output, "Scanning folder in\n"
                             "Limit size of in/a.paa to 1024in/a.tga\n"
                             "Scanning folder in/locked\n"
                             "Limit size of in/z.paa to 1024in/z.tga\n");
    EXPECT_EQ(result.errors, "texforge: in/locked: cannot open: Permission denied\n");
    EXPECT_TRUE(FileExists(dir / "in/a.paa"));
    EXPECT_TRUE(FileExists(dir / "in/z.paa"));
    EXPECT_FALSE(FileExists(dir / "in/locked/b.paa"));
}

// A named file that cannot be read is a picture that fails with its reason,
// not a folder to scan.
TEST(FolderScan, UnreadableNamedFileFailsAsAPicture)
{
    TempDir dir;
    chmod(dir.Path().c_str(), 0777);
    WriteSmallTga(dir / "a.tga");
    // Only the file is locked. Its folder can still be read, so the program can tell that the path
    // is a file.
    chmod((dir / "a.tga").c_str(), 0);
    const std::vector<std::string> arguments = {"a.tga"};
    RUN_WITHOUT_ROOT(result, dir, arguments);
    EXPECT_EQ(result.status, 1) << result.errors;
    // No scan line appears, and the destination is still named after the source before the file
    // fails to open.
    EXPECT_EQ(result.output, "Limit size of a.paa to 1024a.tga\nError a.tga->a.paa\n");
    EXPECT_EQ(result.errors, "texforge: a.tga: cannot open: Permission denied\n");
    EXPECT_FALSE(FileExists(dir / "a.paa"));
}

// A chain of folders built and removed through descriptors, since its whole
// path is longer than the system takes.
class DeepFolders {
public:
    // Each level is created and opened relative to the descriptor of its parent, so no call is
    // given the long path. For a depth of n the vector ends with n + 1 descriptors: the top folder
    // first, the deepest last.
    DeepFolders(const std::string& top, const std::string& name, int depth)
    {
        int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < depth && fd >= 0; ++level) {
            folders.push_back(fd);
            // The result is not looked at here, because a folder that could not be made shows up
            // in the openat that follows.
            mkdirat(fd, name.c_str(), 0755);
            fd = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        }
        // The last descriptor is stored even when it is -1, which is how Complete learns that the
        // chain broke off.
        folders.push_back(fd);
        // The parameter hides the member of the same name, so this-> is needed.
        this->name = name;
    }
    // A copy would close the same descriptors a second time and remove the folders while the other
    // object still uses them.
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;
    ~DeepFolders()
    {
        // Goes from the deepest folder up, since a folder can be removed only when it is empty.
        // The test lowers level before the body runs, so level 0 is included and the unsigned
        // counter does not wrap inside the loop.
        for (size_t level = folders.size(); level-- > 0;) {
            if (folders[level] < 0)
                continue;
            if (level + 1 == folders.size()) {
                // Both the source and a destination that may have been written are removed. One
                // that does not exist just makes unlinkat fail, which does no harm.
                for (const char* file : {"deep.tga", "deep.paa"})
                    unlinkat(folders[level], file, 0);
            } else {
                // Removes the child folder, whose own contents went in the previous round, before
                // this folder's descriptor is closed.
                unlinkat(folders[level], name.c_str(), AT_REMOVEDIR);
            }
            close(folders[level]);
        }
    }
    // A break in the chain leaves either too few descriptors or a -1 at the end, so both are
    // tested.
    bool Complete(int depth) const { return folders.size() == static_cast<size_t>(depth) + 1 && folders.back() >= 0; }
    // Writes bytes as file in the deepest folder.
    void WriteDeepest(const char* file, const std::vector<uint8_t>& bytes) const
    {
        // Call this only once Complete has returned true, as it opens the file relative to the
        // last descriptor.
        const int fd = openat(folders.back(), file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!write(fd, bytes.data(), bytes.size());
            close(fd);
        }
    }

private:
    // Descriptors owned by this object, from the top folder down. They stay open until the
    // destructor, which needs them to reach each level.
    std::vector<int> folders;
    std::string name;
};

// A texture deeper than the longest path the system takes is still found: it
// fails with its path and reason, rather than being passed over unseen, and
// the rest of the tree converts.
TEST(FolderScan, TextureBeyondTheLongestPathFailsWithItsReason)
{
    TempDir dir;
    MakeFolder(dir / "in");
    WriteSmallTga(dir / "in/near.tga");
    constexpr int kDepth = 24;
    const std::string name(200, 'd'); // 24 x 201 bytes: past the 4096-byte limit
    // Declared after dir and therefore destroyed before it, so the chain is gone by the time the
    // temporary folder is cleaned up.
    DeepFolders deep(dir / "in", name, kDepth);
    ASSERT_TRUE(deep.Complete(kDepth));
    deep.WriteDeepest("deep.tga", MakeFlatTga32(8, 8, 0xFF336699));
    const RunResult result = RunIn(dir, {"in"});
    EXPECT_EQ(result.status, 1);
    // Rebuilds the path as the program prints it: "in", then 24 times a slash and the name, then
    // "/deep" without its extension.
    std::string deepPath = "in";
    for (int level = 0; level < kDepth; ++level)
        deepPath += "/" + name;
    deepPath += "/deep";
    // Cuts off the 5 characters of "/deep" to get the deepest folder, which must have been scanned
    // although its path is over the limit.
    EXPECT_NE(result.output.find("Scanning folder " + deepPath.substr(0, deepPath.size() - 5) + "\n"),
              std::string::npos);
    EXPECT_NE(result.output.find("Error " + deepPath + ".tga->" + deepPath + ".paa\n"), std::string::npos);
    EXPECT_EQ(result.errors, "texforge: " + deepPath + ".tga: cannot open: File name too long\n");
    // The long name sorts before near.tga, so this texture is converted after the deep one has
    // failed.
    EXPECT_TRUE(FileExists(dir / "in/near.paa"));
}
#endif

} // namespace
