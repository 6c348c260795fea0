#pragma once

#include "formats/stream/ByteSink.h"
#include "platform/Platform.h"

#include <string>
#include <vector>

class HeldCommits;

// The one way every writer creates its file. Bytes go to a temporary file
// beside the destination, created under a name nobody can predict or plant a
// link at; Commit() renames it over the destination only when everything was
// written. A file that is not committed (a failed or abandoned
// write) is removed, so a half-written texture never replaces an older good
// one, and never looks up to date to a later run.
class OutputFile final : public ByteSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() override { Discard(); }

    // Creates the temporary file, with at most permissionBits (as
    // CreateTemporaryBeside); on failure the sink is put into the failed
    // state, so the caller's first check catches it.
    bool Open(const std::string& destination, int permissionBits = -1);

    // Flushes, closes and moves the file into place: 0, or -1 when anything
    // failed (the temporary file is then removed and the destination untouched).
    // Given held commits, the complete file stays temporary and goes to them
    // instead, to be moved into place later.
    int Commit(HeldCommits* held = nullptr);

    // Closes and removes the temporary file.
    void Discard();

protected:
    void WriteBytes(const void* data, size_t size) override;

private:
    TemporaryFile temporary;
    std::string destinationPath;
};

// The one way a writer's bytes become the file destination: opens it with at
// most permissionBits, lets write (a writer of the form int(ByteSink&): 0, or
// -1 with the reason recorded) fill it, and commits it, so that the
// destination is replaced only by a complete file; with held commits, once
// they are committed.
template <typename Writer>
int WriteDestination(const std::string& destination, int permissionBits, Writer&& write, HeldCommits* held = nullptr)
{
    OutputFile sink;
    sink.Open(destination, permissionBits); // a failure fails the stream, caught by the writer's first check
    if (write(static_cast<ByteSink&>(sink)) < 0)
        return -1;
    return sink.Commit(held);
}

// Files that are complete but not yet in place. A conversion that runs ahead
// of its turn holds its commits here; once the frames
// before it have succeeded they are moved into place, and otherwise removed,
// so that a frame after a failed one never replaces its destination.
class HeldCommits {
public:
    HeldCommits() = default;
    HeldCommits(const HeldCommits&) = delete;
    HeldCommits& operator=(const HeldCommits&) = delete;
    ~HeldCommits() { DiscardAll(); }

    // Moves every held file over its destination, in the order they were
    // held; false, with the reason recorded, at the first that fails (it and
    // the rest are removed).
    bool CommitAll();
    // Removes every held file; no destination is touched.
    void DiscardAll();
    bool Empty() const { return files.empty(); }

private:
    friend class OutputFile;
    struct Held {
        TemporaryFile temporary;
        std::string destination;
    };
    std::vector<Held> files;
};
