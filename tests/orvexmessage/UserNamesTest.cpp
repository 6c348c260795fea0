// Every user has named objects of their own. A process of a second user
// (played by "nobody" when the tests run as root) gets an area of its own, and
// an object planted under one user's name by the other is refused with its
// owner, never waited on.
#include "MessageLibrary.h"
#include "OrvexMessage.h"
#include "TestMessages.h"
#include "posix/SharedMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using orvex::TheLibrary;
using orvextest::MakeMessage;
using orvextest::NumberOf;

constexpr uid_t kOtherUser = 65534;

// Runs `body` in a child process that has become the other user and dropped
// the attachment it inherited; the text it returns comes back through a pipe.
std::string AsOtherUser(const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string text = "cannot become user " + std::to_string(kOtherUser);
        if (setgroups(0, nullptr) == 0 && setgid(kOtherUser) == 0 && setuid(kOtherUser) == 0) {
            TheLibrary().Unload();
            text = body();
            TheLibrary().Unload();
        }
        const ssize_t written = write(channel[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

std::string AreaState()
{
    char reason[256];
    const int state = GetMessageAreaState(reason, sizeof reason);
    return std::to_string(state) + " " + reason;
}

class UserNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as a second user needs root: a child process becomes user " << kOtherUser;
        ASSERT_TRUE(TheLibrary().Load());
        CMessageFront cleaner;
        cleaner.ResetServerMessageFront();
        cleaner.ResetClientMessageFront();
    }
    void TearDown() override { TheLibrary().Unload(); }
};

TEST_F(UserNamesTest, AnotherUsersProcessAttachesToAnAreaOfItsOwn)
{
    CMessageFront front;
    front.PostMessageToServer(MakeMessage(1, 1));
    front.PostMessageToServer(MakeMessage(1, 2));
    front.PostMessageToClient(MakeMessage(1, 3));
    const std::string seen = AsOtherUser([] {
        if (!TheLibrary().Load())
            return AreaState();
        const std::string before = std::to_string(GetServerMsgCount()) + " " + std::to_string(GetClientMsgCount());
        CMessageFront other;
        other.PostMessageToServer(MakeMessage(2, 1));
        struct stat status;
        const std::string area = "/dev/shm" + orvex::NamedObjectName("OrxMessageMemMap");
        const bool own = stat(area.c_str(), &status) == 0 && status.st_uid == kOtherUser;
        return AreaState() + "|" + before + "|" + std::to_string(GetServerMsgCount()) + (own ? " own" : " foreign");
    });
    EXPECT_EQ(seen, "1 |0 0|1 own");
    ASSERT_EQ(GetServerMsgCount(), 2);
    EXPECT_EQ(GetClientMsgCount(), 1);
    SOrxMessage message;
    for (uint32_t number : {1u, 2u}) {
        ASSERT_EQ(GetServerMessage(&message), 1);
        EXPECT_EQ(NumberOf(message), number);
    }
}

// Makes the named object as the calling user, with exactly this mode.
std::string Plant(const std::string& name, mode_t mode)
{
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        return "cannot plant " + name;
    const bool planted = fchmod(fd, mode) == 0;
    close(fd);
    return planted ? "" : "cannot set the mode of " + name;
}

// Holds an exclusive lock on the planted object, as its planter could: a
// library that waited for a lock on a foreign object would hang.
class PlantedLock {
public:
    explicit PlantedLock(const std::string& name) : fd(shm_open(name.c_str(), O_RDWR, 0))
    {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 2;
        held = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    ~PlantedLock()
    {
        if (fd >= 0)
            close(fd);
    }
    PlantedLock(const PlantedLock&) = delete;
    PlantedLock& operator=(const PlantedLock&) = delete;

    const int fd;
    bool held = false;
};

// Which object is planted, with which mode, and whether the other user plants
// it under this user's name or this user under the other's.
using Planting = std::tuple<std::string, mode_t, bool>;

class PlantedObjectTest : public UserNamesTest, public ::testing::WithParamInterface<Planting> {};

TEST_P(PlantedObjectTest, IsRefusedWithItsOwnerAndNothingWaits)
{
    const auto [object, mode, plantedForUs] = GetParam();
    TheLibrary().Unload();
    std::string name, state;
    if (plantedForUs) {
        name = orvex::NamedObjectName(object.c_str());
        ASSERT_EQ(AsOtherUser([&name, mode = mode] { return Plant(name, mode); }), "");
        const PlantedLock lock(name);
        ASSERT_TRUE(lock.held);
        EXPECT_FALSE(TheLibrary().Load());
        state = AreaState();
        EXPECT_EQ(state, "0 " + name + ": owned by user " + std::to_string(kOtherUser) + ", not by user 0");
    } else {
        name = orvex::UserObjectName(object.c_str(), kOtherUser);
        ASSERT_EQ(Plant(name, mode), "");
        const PlantedLock lock(name);
        ASSERT_TRUE(lock.held);
        state = AsOtherUser([] {
            TheLibrary().Load();
            return AreaState();
        });
        EXPECT_EQ(state, "0 " + name + ": owned by user 0, not by user " + std::to_string(kOtherUser));
    }
    // The planted object stays where it was.
    struct stat status;
    EXPECT_EQ(stat(("/dev/shm" + name).c_str(), &status), 0);
    shm_unlink(name.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryObject, PlantedObjectTest,
                         ::testing::Combine(::testing::Values("OrxMessageGuard", "OrxMessageMemMap", "OrxMsgServerSem",
                                                              "OrxMsgClientSem"),
                                            ::testing::Values(mode_t{0600}, mode_t{0666}), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Planting>& info) {
                             return std::get<0>(info.param) + (std::get<1>(info.param) == 0600 ? "Private" : "Open") +
                                    (std::get<2>(info.param) ? "ForUs" : "ForTheOtherUser");
                         });

} // namespace
