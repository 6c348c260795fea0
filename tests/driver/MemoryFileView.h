#pragma once

#include "driver/FileView.h"

#include <cstdint>
#include <map>
#include <string>

// A file system in memory for planning tests: files with their times and
// owners, folders, and special files, listed as the platform lists a folder
// (wildcards, case-insensitive order).
class MemoryFileView final : public FileView {
public:
    // Adds a regular file (and the folders above it) with a time in seconds;
    // ownFile false for a file of another user.
    void AddFile(const std::string& path, uint64_t seconds, bool ownFile = true);
    void AddFolder(const std::string& path);
    void AddSpecialFile(const std::string& path);
    // What ConversionMemory gives for path; 0 for a path never given one.
    void SetConversionMemory(const std::string& path, uint64_t bytes) { memory[path] = bytes; }

    PathInfo Query(const std::string& path) const override;
    std::unique_ptr<FolderView> List(const std::string& pattern, const FolderView* parent,
                                     const std::string& nameInParent) const override;
    uint64_t ConversionMemory(const std::string& source) const override;

private:
    struct Node {
        PathKind kind;
        uint64_t time;
        bool ownFile;
        uint64_t id;
    };
    void Add(const std::string& path, const Node& node);
    std::map<std::string, Node> nodes; // by path, folders without a final separator
    std::map<std::string, uint64_t> memory;
};
