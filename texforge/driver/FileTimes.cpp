/*
 * Supplies the modification times that up-to-date tests compare.
 */
#include "driver/FileTimes.h"

#include "platform/Platform.h"

uint64_t FileTime(const std::string& path)
{
    return FileModificationTime(path);
}

uint64_t DestinationTime(const PathInfo& destination)
{
    // A time of 0 stays 0, whoever owns the file.
    return destination.time != 0 && !destination.ownFile ? 1 : destination.time;
}
