#include "driver/Conversion.h"

#include "picture/Picture.h"
#include "platform/Platform.h"

#include <cstdio>

uint32_t FileTime(const std::string& path)
{
    return FileModificationTime(path);
}

void ReduceToSizeLimit(Picture& picture, int32_t limit)
{
    if (limit <= 1)
        return;
    while ((picture.width > limit || picture.height > limit) && picture.HalveMip()) {
    }
}

int32_t ConvertFile(const std::string& destination, const std::string& source, int32_t limit)
{
    Picture picture;
    std::printf("%s\n", source.c_str());
    bool ok = picture.Load(source) >= 0 && picture.HasContent();
    if (ok) {
        picture.SortPalette();
        picture.LimitAspect();
        ReduceToSizeLimit(picture, limit);
        ok = picture.Save(destination) >= 0;
    }
    if (!ok)
        std::printf("Error %s->%s\n", source.c_str(), destination.c_str());
    picture.Free();
    return ok ? 0 : -1;
}

int32_t UpdateFile(const std::string& destination, const std::string& source, int32_t limit)
{
    const uint32_t destinationTime = FileTime(destination);
    const uint32_t sourceTime = FileTime(source);
    if (sourceTime <= destinationTime)
        return 0;
    if (destinationTime != 0)
        std::printf("Overwrite %s->%s\n", source.c_str(), destination.c_str());
    return ConvertFile(destination, source, limit);
}
