#include "inspector/CommandLine.h"

#include "inspector/Inspection.h"
#include "inspector/Report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int PrintUsage()
{
    std::fputs("usage: texinfo [--json] <file>...\n"
               "Describes PAC, PAA, TGA and GIF files: format, layout, palette, average colour\n"
               "and every level; exit status 1 when a file is damaged.\n",
               stdout);
    std::fflush(stdout);
    return 1;
}

} // namespace

int RunTexinfo(int argc, char** argv)
{
    bool json = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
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
        if (!json)
            PrintText(stdout, facts);
        // Standard output first, so that a terminal shows the reason after the
        // file's lines.
        std::fflush(stdout);
        PrintDamage(stderr, facts);
        damaged = damaged || facts.Damaged();
    }
    if (json)
        PrintJson(stdout, files);
    std::fflush(stdout);
    return damaged ? 1 : 0;
}
