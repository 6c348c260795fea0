// Every user has named objects of their own, in a folder of their own. The
// tests make two users of their own (which needs root): one whose processes
// use the library, the victim, and one who stands in its way, the squatter.
#include "MessageLibrary.h"
#include "OrvexMessage.h"
#include "TestFolder.h"
#include "TestMessages.h"
#include "posix/SharedMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using orvex::TheLibrary;
using orvextest::MakeMessage;
using orvextest::NumberOf;
using orvextest::TestFolder;

struct User {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// A user made for the tests with useradd, without a home, removed afterwards.
bool MakeUser(User& user, const char* role)
{
    user.name = "orvex" + std::string(role) + std::to_string(getpid() % 100000);
    const std::string command = "useradd -M -N -s /usr/sbin/nologin " + user.name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    const passwd* entry = getpwnam(user.name.c_str());
    if (entry == nullptr)
        return false;
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
    return true;
}

void RemoveUser(const User& user)
{
    if (!user.name.empty())
        std::system(("userdel " + user.name + " >/dev/null 2>&1").c_str());
}

// Runs `body` in a child process that has become `user` and dropped the
// attachment it inherited; the text it returns comes back through a pipe.
std::string AsUser(const User& user, const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string text = "cannot become user " + user.name;
        if (setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0) {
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
    char reason[512];
    const int state = GetMessageAreaState(reason, sizeof reason);
    return std::to_string(state) + " " + reason;
}

// The objects' folder as the environment of the next attach chooses it.
void ChooseFolder(const char* ownFolder, const char* runtimeFolder)
{
    for (auto [variable, value] : {std::pair{"ORVEXMESSAGE_DIR", ownFolder}, {"XDG_RUNTIME_DIR", runtimeFolder}}) {
        if (value != nullptr)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
}

std::string SharedFallback(const User& user)
{
    return "/dev/shm/orvexmessage-" + std::to_string(user.uid);
}

class UserNamesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() == 0 && !(MakeUser(victim, "victim") && MakeUser(squatter, "squat")))
            usersMissing = true;
    }
    static void TearDownTestSuite()
    {
        RemoveUser(victim);
        RemoveUser(squatter);
    }

    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root: the tests make two users with useradd";
        if (usersMissing)
            GTEST_SKIP() << "useradd could not make the test users";
        ownFolder = std::getenv("ORVEXMESSAGE_DIR");
        ASSERT_TRUE(TheLibrary().Load());
        CMessageFront cleaner;
        cleaner.ResetServerMessageFront();
        cleaner.ResetClientMessageFront();
    }
    void TearDown() override
    {
        if (ownFolder.empty())
            return;
        TheLibrary().Unload();
        ChooseFolder(ownFolder.c_str(), nullptr);
        const std::string fallback = SharedFallback(victim);
        unlink(fallback.c_str());
        rmdir(fallback.c_str());
    }

    static User victim;
    static User squatter;
    static bool usersMissing;
    std::string ownFolder;
};

User UserNamesTest::victim;
User UserNamesTest::squatter;
bool UserNamesTest::usersMissing = false;

TEST_F(UserNamesTest, AnotherUsersProcessAttachesToAnAreaOfItsOwn)
{
    CMessageFront front;
    front.PostMessageToServer(MakeMessage(1, 1));
    front.PostMessageToServer(MakeMessage(1, 2));
    front.PostMessageToClient(MakeMessage(1, 3));
    ChooseFolder(nullptr, nullptr);
    const std::string seen = AsUser(victim, [] {
        if (!TheLibrary().Load())
            return AreaState();
        const std::string before = std::to_string(GetServerMsgCount()) + " " + std::to_string(GetClientMsgCount());
        CMessageFront other;
        other.PostMessageToServer(MakeMessage(2, 1));
        struct stat status;
        const std::string area = orvex::NamedObjectName("OrxMessageMemMap");
        const bool own = stat(area.c_str(), &status) == 0 && status.st_uid == getuid();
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

// The fallback folder is made closed to everybody else whatever the umask,
// and one that was opened up since is no longer trusted.
TEST_F(UserNamesTest, FallbackFolderIsMadePrivateAndRefusedOnceOpenedUp)
{
    ChooseFolder(nullptr, nullptr);
    const std::string fallback = SharedFallback(victim);
    const std::string seen = AsUser(victim, [&fallback] {
        umask(0);
        const bool attached = TheLibrary().Load();
        TheLibrary().Unload();
        struct stat status;
        if (!attached || stat(fallback.c_str(), &status) != 0 || (status.st_mode & 07777) != 0700)
            return "not made private: " + AreaState();
        chmod(fallback.c_str(), 0755);
        TheLibrary().Load();
        return AreaState();
    });
    EXPECT_EQ(seen, "0 " + fallback +
                        ": has mode 0755, not 0700; set ORVEXMESSAGE_DIR to a folder that only this user can write");
}

// The fallback folder in /dev/shm can be taken first by anybody. Whatever the
// squatter puts under its name, the victim's processes never use it: with a
// folder of their own in the environment they work as ever, without one they
// stay unattached and are told how to get out.
enum class Plant { File, Link, Fifo, Folder };

class SquattedFallbackTest : public UserNamesTest, public ::testing::WithParamInterface<Plant> {
protected:
    // Plants the squatter's kind of thing at `path`; a link leads to a folder
    // the squatter can read, where the victim's messages would be exposed.
    static std::string PlantAt(const std::string& path, Plant kind, const std::string& bait)
    {
        bool planted = false;
        switch (kind) {
        case Plant::File: {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            planted = fd >= 0 && close(fd) == 0;
            break;
        }
        case Plant::Link:
            planted = symlink(bait.c_str(), path.c_str()) == 0;
            break;
        case Plant::Fifo:
            planted = mkfifo(path.c_str(), 0666) == 0;
            break;
        case Plant::Folder:
            planted = mkdir(path.c_str(), 0777) == 0 && chmod(path.c_str(), 0777) == 0;
            break;
        }
        return planted ? "" : "cannot plant " + path;
    }
};

TEST_P(SquattedFallbackTest, CannotStopTheVictimNorReadItsMessages)
{
    const TestFolder bait;
    ASSERT_EQ(chown(bait.path.c_str(), squatter.uid, squatter.gid), 0);
    ASSERT_EQ(chmod(bait.path.c_str(), 0777), 0);
    const std::string fallback = SharedFallback(victim);
    // Every name the fallback could use: its folder, and the names the objects
    // had in /dev/shm itself.
    std::vector<std::string> names = {fallback};
    for (const char* object : {"OrxMessageGuard", "OrxMessageMemMap", "OrxMsgServerSem", "OrxMsgClientSem"})
        names.push_back("/dev/shm/" + orvex::UserObjectName(object, victim.uid));
    const Plant kind = GetParam();
    EXPECT_EQ(AsUser(squatter,
                     [&] {
                         std::string failures;
                         for (const std::string& name : names)
                             failures += PlantAt(name, kind, bait.path);
                         return failures;
                     }),
              "");

    const TestFolder runtime;
    ASSERT_EQ(chown(runtime.path.c_str(), victim.uid, victim.gid), 0);
    ChooseFolder(nullptr, runtime.path.c_str());
    const std::string exchanged = AsUser(victim, [] {
        if (!TheLibrary().Load())
            return AreaState();
        // A second process of the victim posts; the first waits for each
        // message in turn.
        const pid_t poster = fork();
        if (poster == 0) {
            TheLibrary().Unload();
            int posted = 0;
            if (TheLibrary().Load()) {
                CMessageFront front;
                for (uint32_t number = 0; number < 1000; ++number) {
                    const SOrxMessage message = MakeMessage(7, number);
                    posted += PostMessageToServer(&front, &message);
                }
                while (CountPendingMessages(&front) > 0)
                    TryToSendMessages(&front);
            }
            TheLibrary().Unload();
            _exit(posted == 1000 ? 0 : 1);
        }
        uint32_t received = 0;
        SOrxMessage message;
        while (received < 1000 && WaitForServerMessage(&message, 10000) == 1 && NumberOf(message) == received)
            ++received;
        int status = -1;
        waitpid(poster, &status, 0);
        return AreaState() + "|" + std::to_string(received) + " " + std::to_string(status);
    });
    EXPECT_EQ(exchanged, "1 |1000 0");

    ChooseFolder(nullptr, nullptr);
    const std::string refused = AsUser(victim, [] {
        TheLibrary().Load();
        return AreaState();
    });
    EXPECT_EQ(refused.rfind("0 " + fallback + ": ", 0), 0u) << refused;
    EXPECT_NE(refused.find("; set ORVEXMESSAGE_DIR to a folder that only this user can write"), std::string::npos)
        << refused;
    EXPECT_TRUE(rmdir(bait.path.c_str()) == 0 || errno != ENOTEMPTY) << "the victim wrote into the bait";
    for (const std::string& name : names) {
        unlink(name.c_str());
        rmdir(name.c_str());
    }
}

std::string PlantName(const ::testing::TestParamInfo<Plant>& info)
{
    static const char* const names[] = {"File", "Link", "Fifo", "Folder"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SquattedFallbackTest,
                         ::testing::Values(Plant::File, Plant::Link, Plant::Fifo, Plant::Folder), PlantName);

// A folder that several users may write, chosen through ORVEXMESSAGE_DIR, still
// keeps their objects apart: an object planted under one user's name by
// another is refused with its owner, never waited on.
int PlantObject(const std::string& path, mode_t mode)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd >= 0 && fchmod(fd, mode) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Holds an exclusive lock on the planted object, as its planter could: a
// library that waited for a lock on a foreign object would hang.
bool HoldLock(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 2;
    return fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Which object is planted, with which mode, and whether the squatter plants it
// under this process's name or this process under the victim's.
using Planting = std::tuple<std::string, mode_t, bool>;

class PlantedObjectTest : public UserNamesTest, public ::testing::WithParamInterface<Planting> {};

TEST_P(PlantedObjectTest, IsRefusedWithItsOwnerAndNothingWaits)
{
    const auto [object, mode, plantedForUs] = GetParam();
    TheLibrary().Unload();
    const TestFolder shared;
    ASSERT_EQ(chmod(shared.path.c_str(), 01777), 0);
    ChooseFolder(shared.path.c_str(), nullptr);
    const std::string path = shared.path + "/" + orvex::UserObjectName(object.c_str(), plantedForUs ? 0 : victim.uid);
    int fd = -1;
    std::string state;
    if (plantedForUs) {
        ASSERT_EQ(AsUser(squatter, [&path, mode = mode] { return PlantObject(path, mode) >= 0 ? "" : "no plant"; }),
                  "");
        fd = open(path.c_str(), O_RDWR);
        ASSERT_TRUE(HoldLock(fd));
        EXPECT_FALSE(TheLibrary().Load());
        state = AreaState();
        EXPECT_EQ(state, "0 " + path + ": owned by user " + std::to_string(squatter.uid) + ", not by user 0");
    } else {
        fd = PlantObject(path, mode);
        ASSERT_TRUE(HoldLock(fd));
        state = AsUser(victim, [] {
            TheLibrary().Load();
            return AreaState();
        });
        EXPECT_EQ(state, "0 " + path + ": owned by user 0, not by user " + std::to_string(victim.uid));
    }
    close(fd);
    // The planted object stays where it was.
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0);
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
