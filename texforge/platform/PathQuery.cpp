/*
 * Works from what QueryPath reports, with no system call of its own, to give a path's time or
 * refuse a replacement.
 */
#include "base/Failure.h"
#include "platform/Platform.h"

uint64_t FileModificationTime(const std::string& path)
{
    return QueryPath(path).time;
}

bool MayReplaceWithFile(const PathInfo& info, Failure& refusal)
{
    if (info.kind == PathKind::Missing || info.kind == PathKind::RegularFile)
        return true;
    refusal.Record(info.reason + ", not a regular file: it is not replaced");
    return false;
}
