#pragma once

#include "formats/stream/ByteSink.h"
#include "platform/Platform.h"

#include <string>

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

    // Creates the temporary file; on failure the sink is put into the failed
    // state, so the caller's first check catches it.
    bool Open(const std::string& destination);

    // Flushes, closes and moves the file into place: 0, or -1 when anything
    // failed (the temporary file is then removed and the destination untouched).
    int Commit();

    // Closes and removes the temporary file.
    void Discard();

protected:
    void WriteBytes(const void* data, size_t size) override;

private:
    TemporaryFile temporary;
    std::string destinationPath;
};
