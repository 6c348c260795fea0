/*
 * Add records each picture with its destination and rank, and ConvertedInstead looks for the
 * lowest rank among those sharing a destination. All of a folder's pictures have to be added
 * before the first question, since a later one can change the answer.
 */
#include "driver/SourceCollisions.h"

#include "driver/Naming.h"
#include "base/Paths.h"

namespace {

bool IsTgaOrGif(int rank)
{
    return rank == 0 || rank == 1;
}

} // namespace

void SourceCollisions::Add(const std::string& path)
{
    const int rank = ScanRank(path);
    const std::string destination = DestinationName(path, format);
    if (rank >= 0 && !SameFileName(destination, path))
        sources.push_back({path, destination, rank});
}

std::string SourceCollisions::ConvertedInstead(const std::string& path) const
{
    const int rank = ScanRank(path);
    const std::string destination = DestinationName(path, format);
    if (rank < 0 || IsTgaOrGif(rank) || SameFileName(destination, path))
        return std::string();
    const Source* first = nullptr;
    for (const Source& source : sources) {
        // The strict comparison keeps the earlier of two equal ranks.
        if (SameFileName(source.destination, destination) && (!first || source.rank < first->rank))
            first = &source;
    }
    return first && first->path != path ? first->path : std::string();
}
