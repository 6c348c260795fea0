// The in-process tests use named objects of their own, apart from any system
// running on the machine: names with a prefix of their own and, on POSIX, a
// folder of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#if defined(_WIN32)
#include <process.h>
#else
#include "TestFolder.h"
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
#if defined(_WIN32)
    const std::string prefix = "orvextest" + std::to_string(_getpid()) + "_";
    _putenv_s("ORVEXMESSAGE_NAME_PREFIX", prefix.c_str());
#else
    const orvextest::TestFolder folder;
    if (folder.path.empty())
        return 1;
    setenv("ORVEXMESSAGE_DIR", folder.path.c_str(), 1);
    const std::string prefix = "orvextest" + std::to_string(getpid()) + "_";
    setenv("ORVEXMESSAGE_NAME_PREFIX", prefix.c_str(), 1);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
