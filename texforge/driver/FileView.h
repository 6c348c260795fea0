#pragma once

#include "base/Failure.h"
#include "platform/Platform.h"

#include <cstdint>
#include <memory>
#include <string>

// One folder's matching entries, as a FileView lists them.
class FolderView {
public:
    virtual ~FolderView() = default;
    // False when the folder could not be listed; ListingFailure says why.
    virtual bool Listed() const = 0;
    virtual const Failure& ListingFailure() const = 0;
    // When not listed: whether the folder simply does not exist.
    virtual bool Missing() const = 0;
    // The folder's identity; false when it is unknown.
    virtual bool Identity(FileIdentity& identity) const = 0;
    // The next entry in order; false after the last.
    virtual bool Next(FolderEntry& entry) = 0;
};

// What planning asks of the file system, and nothing more: what a path is
// (with its time and owner), and the entries of a folder that match a
// pattern. The real view asks the platform; tests plan over one in memory.
class FileView {
public:
    virtual ~FileView() = default;
    virtual PathInfo Query(const std::string& path) const = 0;
    // Lists the entries matching pattern ("art/*.*", "art/*.tga"): folder
    // enumeration with the platform's wildcard rules and order. parent, when
    // given, is the listing that found this folder as its entry nameInParent.
    virtual std::unique_ptr<FolderView> List(const std::string& pattern, const FolderView* parent = nullptr,
                                             const std::string& nameInParent = {}) const = 0;
    // The bytes converting source is expected to take at its peak, foreseen
    // from its header (driver/MemoryBudget.h).
    virtual uint64_t ConversionMemory(const std::string& source) const = 0;
};

// The file system itself.
class RealFileView final : public FileView {
public:
    PathInfo Query(const std::string& path) const override;
    std::unique_ptr<FolderView> List(const std::string& pattern, const FolderView* parent,
                                     const std::string& nameInParent) const override;
    uint64_t ConversionMemory(const std::string& source) const override;
};
