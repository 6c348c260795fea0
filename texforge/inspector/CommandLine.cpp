/*
 * Runs the command line in two passes: the arguments are sorted into options and paths first, and
 * files are examined only when that succeeded. Each path becomes a FileFacts, which the report
 * functions print and which decides the exit status. A damaged file does not stop the run.
 */
#include "inspector/CommandLine.h"

#include "inspector/Inspection.h"
#include "inspector/Report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The usage ends the run as a failed one, unless it was asked for.
int PrintUsage(bool asked = false)
{
    std::fputs("usage: texinfo [--json] <file>...\n"
               "Describes PAC, PAA, TGA and GIF files: format, layout, palette, average colour\n"
               "and every level; exit status 1 when a file is damaged or cannot be opened.\n",
               stdout);
    std::fflush(stdout);
    return asked ? 0 : 1;
}

int PrintVersion()
{
    std::printf("texinfo %s\n", TEXFORGE_VERSION);
    std::fflush(stdout);
    return 0;
}

} // namespace

int RunTexinfo(int argc, char** argv)
{
    bool json = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        // The first argument that ends the run decides its status: an unknown option before --help
        // returns 1, after it 0. A word with a single dash, other than -h, counts as a path.
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return PrintUsage(true);
        else if (std::strcmp(argv[i], "--version") == 0)
            return PrintVersion();
        else if (std::strncmp(argv[i], "--", 2) == 0)
            return PrintUsage();
        else
            paths.emplace_back(argv[i]);
    }
    if (paths.empty())
        return PrintUsage();

    std::vector<FileFacts> files;
    bool damaged = false;
    for (const std::string& path : paths) {
        files.push_back(InspectFile(path));
        const FileFacts& facts = files.back();
        // A file that could not be opened gets no text here, only its reason on standard error;
        // the JSON array still lists it.
        if (!json && facts.openFailure.empty())
            PrintText(stdout, facts);
        // Standard output first, so that a terminal shows the reason after the
        // file's lines.
        std::fflush(stdout);
        PrintDamage(stderr, facts);
        damaged = damaged || facts.Damaged() || !facts.openFailure.empty();
    }
    // The array can only be written once every file has been examined, so the damage lines come
    // before it.
    if (json)
        PrintJson(stdout, files);
    std::fflush(stdout);
    return damaged ? 1 : 0;
}
