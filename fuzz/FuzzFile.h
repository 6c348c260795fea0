#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The readers take a path: each fuzz input goes to a file of this process.
inline std::string WriteFuzzFile(const uint8_t* data, size_t size, const char* extension)
{
    const std::string path = "/tmp/texforge-fuzz-" + std::to_string(getpid()) + extension;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}
