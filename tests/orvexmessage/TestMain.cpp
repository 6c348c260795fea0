// The in-process tests use named objects of their own, apart from any system
// running on the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const std::string prefix = "orvextest" + std::to_string(getpid()) + "_";
    setenv("ORVEXMESSAGE_NAME_PREFIX", prefix.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
