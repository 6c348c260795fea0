#include "base/Failure.h"
#include "platform/Platform.h"

uint64_t FileModificationTime(const std::string& path)
{
    return QueryPath(path).time;
}

bool MayReplaceWithFile(const PathInfo& info)
{
    if (info.kind == PathKind::Missing || info.kind == PathKind::RegularFile)
        return true;
    RecordFailure("%s, not a regular file: it is not replaced", info.reason.c_str());
    return false;
}
