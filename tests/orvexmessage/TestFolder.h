// A fresh folder for the library's objects, made in /dev/shm with mode 0700
// and removed with everything in it when the test is done.
#pragma once

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace orvextest {

class TestFolder {
public:
    TestFolder()
    {
        char pattern[] = "/dev/shm/orvextest-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path = pattern;
    }
    ~TestFolder()
    {
        if (path.empty())
            return;
        if (DIR* folder = opendir(path.c_str())) {
            while (const dirent* entry = readdir(folder)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    unlink((path + "/" + name).c_str());
            }
            closedir(folder);
        }
        rmdir(path.c_str());
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string path;
};

} // namespace orvextest
