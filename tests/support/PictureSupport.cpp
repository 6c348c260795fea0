#include "PictureSupport.h"

#include "formats/PictureFiles.h"
#include "formats/stream/ByteSource.h"

int LoadBytes(Picture& picture, const std::vector<uint8_t>& bytes, const std::string& name)
{
    MemorySource in(bytes.data(), bytes.size());
    return LoadPicture(picture, in, name);
}
