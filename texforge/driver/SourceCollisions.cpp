#include "driver/SourceCollisions.h"

#include "driver/DestinationName.h"
#include "driver/Progress.h"
#include "platform/Output.h"
#include "platform/Paths.h"

namespace {

constexpr int kNotCounted = -1;

// The order in which sources of one destination are preferred; kNotCounted
// for a file of no scanned format.
int RankOf(const std::string& path)
{
    static const char* const kOrder[][2] = {
        {".tga", nullptr}, {".gif", nullptr}, {".png", nullptr}, {".jpg", ".jpeg"}, {".pac", nullptr}};
    const std::string extension = ExtensionOf(path);
    for (int rank = 0; rank < 5; ++rank) {
        for (const char* candidate : kOrder[rank]) {
            if (candidate && EqualsIgnoringCase(extension, candidate))
                return rank;
        }
    }
    return kNotCounted;
}

bool IsTgaOrGif(int rank)
{
    return rank == 0 || rank == 1;
}

} // namespace

void SourceCollisions::Add(const std::string& path)
{
    const int rank = RankOf(path);
    const std::string destination = DestinationName(path, format);
    if (rank != kNotCounted && !SameFileName(destination, path))
        sources.push_back({path, destination, rank});
}

std::string SourceCollisions::ConvertedInstead(const std::string& path) const
{
    const int rank = RankOf(path);
    const std::string destination = DestinationName(path, format);
    if (rank == kNotCounted || IsTgaOrGif(rank) || SameFileName(destination, path))
        return std::string();
    const Source* first = nullptr;
    for (const Source& source : sources) {
        if (SameFileName(source.destination, destination) && (!first || source.rank < first->rank))
            first = &source;
    }
    return first && first->path != path ? first->path : std::string();
}

bool IsScannedPicture(const std::string& name)
{
    return RankOf(name) != kNotCounted;
}

void ReportPassedOver(const std::string& source, const std::string& convertedInstead, const std::string& destination)
{
    PrintError("texforge: warning: %s is not converted: %s converts to %s\n", source.c_str(), convertedInstead.c_str(),
               destination.c_str());
    TallySkipped();
}
