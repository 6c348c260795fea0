#include "driver/FolderScan.h"

#include "driver/Conversion.h"
#include "driver/LimitedConversion.h"
#include "driver/SourceCollisions.h"
#include "picture/Picture.h"
#include "platform/FailureReason.h"
#include "platform/Output.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

#include <algorithm>
#include <vector>

namespace {

// One folder scan with its limit. activeFolders holds the folders being
// scanned further up the recursion: a link that leads back into one of them is
// not entered again, so a link loop ends instead of recursing until the stack
// runs out. A failed file does not end the scan; it is noted in anyFailed.
struct Scan {
    int32_t sizeLimit;
    std::vector<FolderIdentity> activeFolders;
    bool anyFailed = false;
};

// named is set for the path given on the command line.
int32_t ConvertPathWithin(const std::string& source, Scan& scan, bool named)
{
    ClearFailureReason();
    // A FIFO, device or socket is no folder to scan: it goes the way of a
    // file, whose load refuses it with the reason.
    if (OpensAsRegularFile(source) || IsSpecialFile(source) || (named && IsTransparentName(source)))
        return ConvertNamed(DestinationName(source), source, scan.sizeLimit);

    std::string pattern = source;
    const std::string sourceName = source.substr(FileNamePart(source));
    const bool wildcard = sourceName.find_first_of("?*") != std::string::npos;
    if (!wildcard) {
        AppendSeparator(pattern, kPathSeparator);
        pattern += "*.*";
    }
    const std::string folder = pattern.substr(0, FileNamePart(pattern));

    FolderIdentity identity;
    const bool identified = IdentifyFolder(folder.empty() ? std::string(".") : folder, identity);
    std::vector<FolderIdentity>& activeFolders = scan.activeFolders;
    if (identified && std::find(activeFolders.begin(), activeFolders.end(), identity) != activeFolders.end())
        return 0;

    PrintOutput("Scanning folder %s\n", source.c_str());
    FolderSearch search;
    FolderEntry entry;
    if (!search.First(pattern, entry)) {
        // A plain path that names neither a file nor a folder is a mistake,
        // not an empty scan; the file test above recorded why.
        if (named && !wildcard && !identified) {
            ReportFailure(source);
            return -1;
        }
        return 0;
    }
    if (identified)
        activeFolders.push_back(identity);
    // The folder's pictures are listed before the first converts, so that one
    // met later can still take a destination from one met earlier.
    std::vector<FolderEntry> entries;
    SourceCollisions collisions;
    do {
        if (IsScannedPicture(entry.name))
            collisions.Add(folder + entry.name);
        entries.push_back(entry);
    } while (search.Next(entry));
    for (const FolderEntry& listed : entries) {
        const std::string path = folder + listed.name;
        if (listed.isDirectory)
            ConvertPathWithin(path, scan, false);
        if (!IsScannedPicture(listed.name))
            continue;
        const std::string instead = collisions.ConvertedInstead(path);
        if (!instead.empty()) {
            PrintError("texforge: warning: %s is not converted: %s converts to %s\n", path.c_str(), instead.c_str(),
                       DestinationName(path).c_str());
            continue;
        }
        if (ConvertScanned(DestinationName(path), path, scan.sizeLimit) < 0)
            scan.anyFailed = true;
    }
    if (identified)
        activeFolders.pop_back();
    return 0;
}

} // namespace

std::string DestinationName(const std::string& source)
{
    const size_t namePart = FileNamePart(source);
    const size_t extension = namePart + ExtensionPart(source.substr(namePart));
    const std::string oldExtension = source.substr(extension);
    // Sources that carry alpha give PAA textures.
    const bool trueColour = EqualsIgnoringCase(oldExtension, ".tga") || EqualsIgnoringCase(oldExtension, ".paa") ||
                            EqualsIgnoringCase(oldExtension, ".png");
    return source.substr(0, extension) + (trueColour ? ".paa" : ".pac");
}

int32_t ConvertPath(const std::string& source, int32_t sizeLimit)
{
    try {
        Scan scan{sizeLimit, {}};
        const int32_t result = ConvertPathWithin(source, scan, true);
        return scan.anyFailed ? -1 : result;
    } catch (...) { // out of memory while scanning: the run fails, nothing escapes
        return -1;
    }
}
