#include "TestSupport.h"
#include "platform/FailureReason.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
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
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string name;
        bool regular, special;
        const char* reason;
    };
    for (const Case& c : {Case{"file", true, false, ""}, Case{"fifo", false, true, "a FIFO, not a regular file"},
                          Case{"folder", false, false, "a folder, not a regular file"},
                          Case{"socket", false, true, "a socket, not a regular file"},
                          Case{"/dev/null", false, true, "a device, not a regular file"},
                          Case{"missing", false, false, "cannot open: No such file or directory"}}) {
        const std::string path = c.name[0] == '/' ? c.name : dir / c.name;
        EXPECT_EQ(OpensAsRegularFile(path), c.regular) << c.name;
        EXPECT_EQ(IsSpecialFile(path), c.special) << c.name;
        ClearFailureReason();
        std::FILE* file = OpenRegularFile(path);
        EXPECT_EQ(file != nullptr, c.regular) << c.name;
        EXPECT_EQ(FailureReason(), c.reason) << c.name;
        if (file) {
            EXPECT_EQ(std::fgetc(file), 1);
            std::fclose(file);
        }
    }
    close(sock);
}
#endif

} // namespace
