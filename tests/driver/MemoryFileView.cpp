/*
 * Answers questions about paths from two maps in memory, one of nodes and one of memory figures.
 * The Add methods fill the nodes, which Query and List only read, so a test sets up its tree
 * before it plans. List copies the matching nodes into a view that hands them out one at a time
 * and no longer depends on the map.
 */
#include "MemoryFileView.h"

#include "base/Failure.h"
#include "base/Paths.h"
#include "base/Wildcard.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// An empty result stands for the top level. The separator is dropped so that the result is a key
// as nodes stores it: art/sub/g.TGA gives art/sub.
std::string FolderOf(const std::string& path)
{
    std::string folder = path.substr(0, FileNamePart(path));
    if (!folder.empty() && folder.back() == kPathSeparator)
        folder.pop_back();
    return folder;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class MemoryFolderView final : public FolderView {
public:
    MemoryFolderView(bool listed, bool missing, FileIdentity identity, std::vector<FolderEntry> entries)
        : listed(listed), missing(missing), identity(identity), entries(std::move(entries))
    {
        if (!listed)
            failure.Record("cannot open: No such file or directory");
    }
    bool Listed() const override { return listed; }
    const Failure& ListingFailure() const override { return failure; }
    bool Missing() const override { return missing; }
    bool Identity(FileIdentity& out) const override
    {
        // The identity is written either way; a caller must go by the result, which is false for a
        // folder that is not listed.
        out = identity;
        return listed;
    }
    bool Next(FolderEntry& entry) override
    {
        if (next == entries.size())
            return false;
        entry = entries[next++];
        return true;
    }

private:
    bool listed;
    bool missing;
    Failure failure;
    FileIdentity identity;
    std::vector<FolderEntry> entries;
    size_t next = 0;
};

} // namespace

void MemoryFileView::Add(const std::string& path, const Node& node)
{
    // Folders not yet known are added first, by a recursion that ends at the top level, and the id
    // is taken after them: a first a/b.tga gives a the id 1 and a/b.tga the id 2. No node gets 0,
    // which List uses for the top level.
    const std::string folder = FolderOf(path);
    if (!folder.empty() && nodes.count(folder) == 0)
        AddFolder(folder);
    Node added = node;
    added.id = nodes.size() + 1;
    nodes[path] = added;
}

void MemoryFileView::AddFile(const std::string& path, uint64_t seconds, bool ownFile)
{
    Add(path, {PathKind::RegularFile, seconds * 1000000000u, ownFile, 0});
}

void MemoryFileView::AddFolder(const std::string& path)
{
    Add(path, {PathKind::Folder, 1, true, 0});
}

void MemoryFileView::AddSpecialFile(const std::string& path)
{
    Add(path, {PathKind::SpecialFile, 1, true, 0});
}

PathInfo MemoryFileView::Query(const std::string& path) const
{
    PathInfo info;
    std::string key = path;
    if (key.size() > 1 && key.back() == kPathSeparator)
        key.pop_back();
    const auto found = nodes.find(key);
    if (found == nodes.end()) {
        info.reason = "No such file or directory";
        return info;
    }
    info.kind = found->second.kind;
    info.time = found->second.time;
    info.ownFile = found->second.ownFile;
    info.identity = {1, found->second.id};
    info.reason = info.kind == PathKind::Folder ? "a folder" : info.kind == PathKind::SpecialFile ? "a FIFO" : "";
    return info;
}

std::unique_ptr<FolderView> MemoryFileView::List(const std::string& pattern, const FolderView*,
                                                 const std::string&) const
{
    const std::string folder = FolderOf(pattern);
    const std::string namePattern = pattern.substr(FileNamePart(pattern));
    const auto found = nodes.find(folder);
    // The top level has no node and is always listed, so found may be the end past this test; the
    // identity below therefore looks at the folder name before it uses found.
    if (!folder.empty() && (found == nodes.end() || found->second.kind != PathKind::Folder)) {
        return std::make_unique<MemoryFolderView>(false, true, FileIdentity(), std::vector<FolderEntry>());
    }
    std::vector<FolderEntry> entries;
    for (const auto& node : nodes) {
        const std::string name = node.first.substr(FileNamePart(node.first));
        if (FolderOf(node.first) == folder && MatchesWildcard(namePattern, name))
            entries.push_back({name, node.second.kind == PathKind::Folder});
    }
    // The map runs in byte order, with B.tga before a.tga. Sorting by the lower-case name puts
    // a.tga first, and the exact name settles names that differ only in case.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const std::string la = Lower(a.name), lb = Lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    const FileIdentity identity{1, folder.empty() ? 0 : found->second.id};
    return std::make_unique<MemoryFolderView>(true, false, identity, std::move(entries));
}

uint64_t MemoryFileView::ConversionMemory(const std::string& source) const
{
    const auto found = memory.find(source);
    return found == memory.end() ? 0 : found->second;
}
