/*
 * Checks how paths are classified and which of them may be opened or replaced. QueryPath fills a
 * PathInfo, MayReplaceWithFile decides from that, and OpenRegularFile is given the path itself and
 * reports refusals through the failure capture. On POSIX one of each kind is made in a temporary
 * folder and run through all three; the second test checks size, time and permission details.
 */
#include "TestSupport.h"
#include "base/Failure.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Keeps the test's name on Windows, where it shows as skipped.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingElseIsWaitedOn)
{
    GTEST_SKIP() << "POSIX only: FIFOs, sockets and device files";
}
#else
// Nothing here may block: a FIFO without a writer would hold an ordinary open
// forever, and the test with it.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingElseIsWaitedOn)
{
    TempDir dir;
    WriteBytes(dir / "file", {1, 2, 3});
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    mkdir((dir / "folder").c_str(), 0755);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "socket";
    // The strict comparison leaves room for the terminating zero: copy() adds none, so it comes
    // from the zeroed address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder; no listen or connect is needed.
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string name;
        PathKind kind;
        const char* what;   // QueryPath's reason
        const char* reason; // OpenRegularFile's reason
    };
    // The two reasons differ by design: QueryPath names only what is there, while OpenRegularFile
    // adds why it refused. Both stay empty for a regular file.
    for (const Case& c : {Case{"file", PathKind::RegularFile, "", ""},
                          Case{"fifo", PathKind::SpecialFile, "a FIFO", "a FIFO, not a regular file"},
                          Case{"folder", PathKind::Folder, "a folder", "a folder, not a regular file"},
                          Case{"socket", PathKind::SpecialFile, "a socket", "a socket, not a regular file"},
                          Case{"/dev/null", PathKind::SpecialFile, "a device", "a device, not a regular file"},
                          Case{"missing", PathKind::Missing, "No such file or directory",
                               "cannot open: No such file or directory"}}) {
        const std::string path = c.name[0] == '/' ? c.name : dir / c.name;
        const PathInfo info = QueryPath(path);
        EXPECT_EQ(info.kind, c.kind) << c.name;
        EXPECT_EQ(info.reason, c.what) << c.name;
        // A time of 0 is reserved for a missing path; even the device and the folder must report a
        // nonzero one.
        EXPECT_EQ(info.time != 0, c.kind != PathKind::Missing) << c.name;
        Failure refusal;
        // A missing path may be written as well, since nothing is there to lose; folders, FIFOs,
        // sockets and devices are refused.
        EXPECT_EQ(MayReplaceWithFile(info, refusal), c.kind == PathKind::RegularFile || c.kind == PathKind::Missing)
            << c.name;
        // Made anew for each case, before the open, so the reason compared below belongs to this
        // path.
        const FailureCapture capture;
        std::FILE* file = OpenRegularFile(path);
        EXPECT_EQ(file != nullptr, c.kind == PathKind::RegularFile) << c.name;
        EXPECT_EQ(capture.Reason(), c.reason) << c.name;
        if (file) {
            // The first byte written was 1, so the file must be open for reading at its start.
            EXPECT_EQ(std::fgetc(file), 1);
            std::fclose(file);
        }
    }
    close(sock);
}
#endif

// What the up-to-date test and the new file's mode are decided by.
TEST(RegularFile, QueryTellsWhatAPathIs)
{
    TempDir dir;
    const std::string path = dir / "file";
    WriteBytes(path, {1, 2, 3, 4, 5});
    const PathInfo info = QueryPath(path);
    EXPECT_EQ(info.kind, PathKind::RegularFile);
    EXPECT_EQ(info.size, 5);
    EXPECT_TRUE(info.ownFile);
    EXPECT_NE(info.time, 0u);
    // Both functions must give the same time in the same unit, or times taken from one could not
    // be compared with the other's.
    EXPECT_EQ(info.time, FileModificationTime(path));

    std::filesystem::create_directory(dir / "folder");
    const PathInfo folder = QueryPath(dir / "folder");
    EXPECT_EQ(folder.kind, PathKind::Folder);
    EXPECT_EQ(folder.reason, "a folder");
    const PathInfo missing = QueryPath(dir / "missing");
    EXPECT_EQ(missing.kind, PathKind::Missing);
    EXPECT_EQ(missing.time, 0u);
    EXPECT_FALSE(missing.reason.empty());

#ifndef _WIN32
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Times count nanoseconds since 1970: 1000000000 s x 10^9 + 123456789 ns =
    // 1000000000123456789, so a result cut to whole seconds fails.
    SetFileTime(path, 1000000000, 123456789);
    const PathInfo changed = QueryPath(path);
    EXPECT_EQ(changed.time, 1000000000123456789u);
    EXPECT_EQ(changed.permissionBits, 0640);
#endif
}

} // namespace
