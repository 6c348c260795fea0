#include "driver/FolderScan.h"

#include "driver/DestinationName.h"
#include "driver/FailureReport.h"
#include "driver/LimitedConversion.h"
#include "driver/Progress.h"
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
    explicit Scan(ConversionRunner& runner) : runner(runner) {}
    ConversionRunner& runner;
    int32_t sizeLimit = -1;
    std::vector<FolderIdentity> activeFolders;
    bool anyFailed = false;
    bool scanned = false; // the named path was a folder or a pattern
    int64_t pictures = 0; // the pictures found, passed over ones included
    std::string outFolder; // empty: destinations beside their sources
    std::string format;    // the destinations' extension; empty: each source's default
    size_t rootLength = 0; // the length of the scanned folder's path, up to its separator
    bool outIdentified = false;
    FolderIdentity outIdentity;
};

// Where the picture at path, found by scan, is written.
std::string PlacedDestination(const std::string& path, const Scan& scan)
{
    if (scan.outFolder.empty())
        return DestinationName(path, scan.format);
    std::string destination = scan.outFolder;
    AppendSeparator(destination, kPathSeparator);
    destination += DestinationName(path.substr(scan.rootLength), scan.format);
    // A folder that cannot be made is reported by the write that needs it.
    CreateFolders(destination.substr(0, FileNamePart(destination)));
    return destination;
}

// named is set for the path given on the command line. parent is the search
// that found source as its entry nameInParent, null for the named path.
int32_t ConvertPathWithin(const std::string& source, Scan& scan, bool named, const FolderSearch* parent = nullptr,
                          const std::string& nameInParent = {})
{
    ClearFailureReason();
    // A FIFO, device or socket is no folder to scan: it goes the way of a
    // file, whose load refuses it with the reason.
    const PathKind kind = parent ? PathKind::Folder : QueryPath(source).kind;
    if (kind == PathKind::RegularFile || kind == PathKind::SpecialFile || (named && IsTransparentName(source))) {
        if (named)
            scan.rootLength = FileNamePart(source);
        return ConvertNamed(PlacedDestination(source, scan), source, scan.sizeLimit, scan.runner);
    }

    std::string pattern = source;
    const std::string sourceName = source.substr(FileNamePart(source));
    const bool wildcard = sourceName.find_first_of("?*") != std::string::npos;
    if (!wildcard) {
        AppendSeparator(pattern, kPathSeparator);
        pattern += "*.*";
    }
    const std::string folder = pattern.substr(0, FileNamePart(pattern));

    ClearFailureReason();
    FolderSearch search;
    const bool listed = search.Start(pattern, parent, nameInParent);
    FolderIdentity identity;
    const bool identified = search.Identity(identity);
    std::vector<FolderIdentity>& activeFolders = scan.activeFolders;
    if (identified && std::find(activeFolders.begin(), activeFolders.end(), identity) != activeFolders.end())
        return 0;
    if (named)
        scan.rootLength = folder.size();
    else if (identified && scan.outIdentified && identity == scan.outIdentity)
        return 0;

    scan.scanned = true;
    PrintOutput("Scanning folder %s\n", source.c_str());
    StartProgress();
    if (!listed) {
        // A folder that went away since its parent was listed has nothing left
        // to convert. Anything else that cannot be listed, a named path or a
        // pattern whose folder is not there included, is a failure the scan
        // reports and goes on from.
        if (search.Missing() && !named)
            return 0;
        ReportFailure(source);
        TallyFailed();
        scan.anyFailed = true;
        return -1;
    }
    if (identified)
        activeFolders.push_back(identity);
    // The folder's pictures are listed before the first converts, so that one
    // met later can still take a destination from one met earlier.
    std::vector<FolderEntry> entries;
    SourceCollisions collisions(scan.format);
    FolderEntry entry;
    while (search.Next(entry)) {
        if (!entry.isDirectory && IsScannedPicture(entry.name))
            collisions.Add(folder + entry.name);
        entries.push_back(entry);
    }
    for (const FolderEntry& listed : entries) {
        const std::string path = folder + listed.name;
        // A folder is entered, whatever its name: grass.tga/ is no picture.
        if (listed.isDirectory) {
            ConvertPathWithin(path, scan, false, &search, listed.name);
            continue;
        }
        if (!IsScannedPicture(listed.name))
            continue;
        ++scan.pictures;
        const std::string instead = collisions.ConvertedInstead(path);
        if (!instead.empty()) {
            ReportPassedOver(path, instead, PlacedDestination(path, scan));
            continue;
        }
        if (ConvertScanned(PlacedDestination(path, scan), path, scan.sizeLimit, scan.runner) < 0)
            scan.anyFailed = true;
    }
    if (identified)
        activeFolders.pop_back();
    return 0;
}

} // namespace

int32_t ConvertPath(const std::string& source, int32_t sizeLimit, const std::string& outFolder,
                    const std::string& format, ConversionRunner& runner)
{
    try {
        Scan scan(runner);
        scan.sizeLimit = sizeLimit;
        scan.format = format;
        if (!outFolder.empty()) {
            if (!CreateFolders(outFolder)) {
                ReportFailure(outFolder);
                return -1;
            }
            scan.outFolder = outFolder;
            std::string pattern = outFolder;
            AppendSeparator(pattern, kPathSeparator);
            FolderSearch out;
            scan.outIdentified = out.Start(pattern + "*.*") && out.Identity(scan.outIdentity);
        }
        const int32_t result = ConvertPathWithin(source, scan, true);
        if (scan.scanned && !scan.anyFailed && scan.pictures == 0)
            PrintError("texforge: warning: %s: no picture to convert (.tga, .gif, .png, .jpg, .jpeg, .pac)\n",
                       source.c_str());
        return scan.anyFailed ? -1 : result;
    } catch (...) { // out of memory while scanning: the run fails, nothing escapes
        return -1;
    }
}
