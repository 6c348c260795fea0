#include "inspector/CommandLine.h"

#include "inspector/ExtractEntries.h"
#include "inspector/Inspection.h"
#include "inspector/Report.h"
#include "formats/stream/InputFile.h"
#include "base/Failure.h"
#include "base/Paths.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The usage ends the run as a failed one, unless it was asked for.
int PrintUsage(bool asked = false)
{
    std::fputs("usage: texinfo [--json] <file>...\n"
               "Describes PAC, PAA, TGA, GIF, PNG and JPEG files: format, layout, palette,\n"
               "average colour and every level; exit status 1 when a file is damaged or cannot\n"
               "be opened.\n",
               stdout);
    // Only for a person who asked: the usage after a mistake stays as
    // scripts know it.
    if (asked)
        std::fputs("\n"
                   "usage: texinfo --extract-entries <TexInfo.bin> <name>... -o <out> [<name>... -o <out>]...\n"
                   "Writes to each <out> a size table of just the entries that name the textures\n"
                   "before it (file names or paths), in table order; an equal <out> is left as it is.\n"
                   "An argument @<file> stands for the lines of the file.\n",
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

// Adds the files that argument names: itself, or where the program expands
// wildcards (Windows, whose shells leave that to the program) and its file-name
// part holds '*' or '?', the files that match it, in the folder scan's order,
// with the argument's folder part. False, with the reason on standard error,
// when a pattern's folder cannot be read or nothing matches.
bool AddPaths(const std::string& argument, std::vector<std::string>& paths)
{
    const size_t namePart = FileNamePart(argument);
    if (!kProgramExpandsWildcards || argument.find_first_of("*?", namePart) == std::string::npos) {
        paths.push_back(argument);
        return true;
    }
    const FailureCapture listing;
    FolderSearch search;
    if (!search.Start(argument)) {
        std::fprintf(stderr, "texinfo: %s: %s\n", argument.c_str(), listing.Reason().c_str());
        return false;
    }
    const size_t count = paths.size();
    for (FolderEntry entry; search.Next(entry);) {
        if (!entry.isDirectory)
            paths.push_back(argument.substr(0, namePart) + entry.name);
    }
    if (paths.size() > count)
        return true;
    std::fprintf(stderr, "texinfo: %s: no file matches\n", argument.c_str());
    return false;
}

// Adds the lines of the file at path as arguments: a build of many textures
// passes them in a file (@file), as no command line holds them all. False,
// with the reason on standard error, when it cannot be read.
bool ReadArgumentFile(const std::string& path, std::vector<std::string>& arguments)
{
    const FailureCapture open;
    InputFile in;
    if (!in.Open(path)) {
        std::fprintf(stderr, "texinfo: %s: %s\n", path.c_str(), open.Reason().c_str());
        return false;
    }
    std::string line;
    for (uint8_t byte; in.Read(&byte, 1) == 1;) {
        if (byte != '\n') {
            line.push_back(static_cast<char>(byte));
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            arguments.push_back(line);
        line.clear();
    }
    if (!line.empty())
        arguments.push_back(line);
    return true;
}

// --extract-entries <TexInfo.bin> <name>... -o <out> [<name>... -o <out>]...,
// the arguments after the option: the names before each -o make its table,
// so that one run writes the tables of a whole build from one read.
int RunExtractEntries(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 2; i < argc; ++i) {
        if (argv[i][0] == '@' && !ReadArgumentFile(argv[i] + 1, arguments))
            return 1;
        if (argv[i][0] != '@')
            arguments.push_back(argv[i]);
    }
    if (arguments.empty() || arguments[0][0] == '-')
        return PrintUsage();
    const std::string& table = arguments[0];
    std::vector<EntriesWanted> wanted(1);
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "-o" && i + 1 < arguments.size() && !wanted.back().names.empty()) {
            wanted.back().out = arguments[++i];
            wanted.emplace_back();
        } else if (arguments[i][0] == '-') {
            return PrintUsage();
        } else {
            wanted.back().names.push_back(arguments[i]);
        }
    }
    if (!wanted.back().names.empty() || wanted.size() == 1)
        return PrintUsage(); // names that no -o follows
    wanted.pop_back();
    return ExtractEntries(table, wanted);
}

} // namespace

int RunTexinfo(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--extract-entries") == 0)
        return RunExtractEntries(argc, argv);
    bool json = false;
    bool unmatched = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return PrintUsage(true);
        else if (std::strcmp(argv[i], "--version") == 0)
            return PrintVersion();
        else if (std::strncmp(argv[i], "--", 2) == 0)
            return PrintUsage();
        else
            unmatched = !AddPaths(argv[i], paths) || unmatched;
    }
    if (paths.empty() && !unmatched)
        return PrintUsage();

    std::vector<FileFacts> files;
    bool damaged = unmatched;
    for (const std::string& path : paths) {
        files.push_back(InspectFile(path));
        const FileFacts& facts = files.back();
        if (!json && facts.openFailure.empty())
            PrintText(stdout, facts);
        // Standard output first, so that a terminal shows the reason after the
        // file's lines.
        std::fflush(stdout);
        PrintDamage(stderr, facts);
        damaged = damaged || facts.Damaged() || !facts.openFailure.empty();
    }
    if (json)
        PrintJson(stdout, files);
    std::fflush(stdout);
    return damaged ? 1 : 0;
}
