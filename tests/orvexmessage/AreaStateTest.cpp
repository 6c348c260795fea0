// What a program learns from GetMessageAreaState about its attachment.
#include "MessageLibrary.h"
#include "OrvexMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using orvex::TheLibrary;

class AreaStateTest : public ::testing::Test {
protected:
    // Unloads before the prefix is put back, so the next Load uses the usual names whatever the
    // test had set.
    void TearDown() override
    {
        TheLibrary().Unload();
        setenv("ORVEXMESSAGE_NAME_PREFIX", prefix.c_str(), 1);
    }

    // Saved before the test body can change it. The variable must be set, because a std::string
    // cannot be built from a null pointer.
    const std::string prefix = std::getenv("ORVEXMESSAGE_NAME_PREFIX");
};

TEST_F(AreaStateTest, AttachedProcessGetsOneAndAnEmptyReason)
{
    ASSERT_TRUE(TheLibrary().Load());
    char reason[16];
    // Filled with x so that an empty string can only come from a zero byte written by the call.
    std::memset(reason, 'x', sizeof reason);
    EXPECT_EQ(GetMessageAreaState(reason, sizeof reason), 1);
    EXPECT_STREQ(reason, "");
    TheLibrary().Unload();
    EXPECT_EQ(GetMessageAreaState(reason, sizeof reason), 0);
    EXPECT_STRNE(reason, "");
}

TEST_F(AreaStateTest, UnattachedProcessGetsZeroWithTheObjectAndTheSystemsReason)
{
    setenv("ORVEXMESSAGE_NAME_PREFIX", "no/such/", 1);
    ASSERT_FALSE(TheLibrary().Load());
    const std::string expected = orvex::NamedObjectName("OrxMessageGuard") + ": " + std::strerror(ENOENT);
    char reason[256];
    EXPECT_EQ(GetMessageAreaState(reason, sizeof reason), 0);
    EXPECT_EQ(reason, expected);

    // The reason is cut to the buffer and always ends in a zero byte.
    char cut[8];
    std::memset(cut, 'x', sizeof cut);
    // A size of 5 leaves room for four characters and the zero byte, so cut[5] must stay
    // untouched.
    EXPECT_EQ(GetMessageAreaState(cut, 5), 0);
    EXPECT_EQ(std::string(cut), expected.substr(0, 4));
    EXPECT_EQ(cut[5], 'x');
    std::memset(cut, 'x', sizeof cut);
    // With size 0 there is no room even for the zero byte, so nothing is written.
    EXPECT_EQ(GetMessageAreaState(cut, 0), 0);
    EXPECT_EQ(cut[0], 'x');
    EXPECT_EQ(GetMessageAreaState(nullptr, 100), 0);
}

} // namespace
