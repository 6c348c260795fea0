/*
 * Runs the PAC reader on arbitrary bytes through a file deleted after each input.
 */
#include "FuzzFile.h"
#include "picture/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Picture picture;
    const std::string path = WriteFuzzFile(data, size, ".pac");
    picture.LoadPac(path);
    std::remove(path.c_str());
    return 0;
}
