// The in-process tests use named objects of their own, in a folder of their
// own, apart from any system running on the machine.
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const orvextest::TestFolder folder;
    if (folder.path.empty())
        return 1;
    setenv("ORVEXMESSAGE_DIR", folder.path.c_str(), 1);
    const std::string prefix = "orvextest" + std::to_string(getpid()) + "_";
    setenv("ORVEXMESSAGE_NAME_PREFIX", prefix.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
