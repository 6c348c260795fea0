/*
 * Keeps one path for the whole process and overwrites that file with each input.
 */
#include "FuzzInputFile.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string inputPath;

void RemoveInput()
{
    std::remove(inputPath.c_str());
}

} // namespace

const std::string& WriteFuzzInput(const uint8_t* data, size_t size, const char* extension)
{
    // Only the first call picks the name and registers the removal; later extensions have no
    // effect.
    if (inputPath.empty()) {
        inputPath = "/tmp/texforge-fuzz-" + std::to_string(static_cast<long>(getpid())) + extension;
        std::atexit(RemoveInput);
    }
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size))
        std::abort();
    std::fclose(file);
    return inputPath;
}
