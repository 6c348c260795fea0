/*
 * Collects a writer's bytes in a temporary file that replaces the destination only after a clean
 * close. Commit either moves the file or hands it to a HeldCommits, whose CommitAll or DiscardAll
 * settles it later. A failed write sticks in failed and makes Commit remove the temporary.
 */
#include "formats/stream/OutputFile.h"

#include "base/Failure.h"

#include <cerrno>
#include <cstring>

namespace {

void RecordWriteFailure()
{
    RecordSystemFailure(errno, "cannot write: %s", std::strerror(errno));
}

} // namespace

bool OutputFile::Open(const std::string& destination, int permissionBits)
{
    Discard();
    failed = false;
    destinationPath = destination;
    if (!CreateTemporaryBeside(destination, temporary, permissionBits)) {
        failed = true;
        return false;
    }
    // A failed setvbuf only costs speed; the stream still works unbuffered.
    std::setvbuf(temporary.file, nullptr, _IOFBF, 64 * 1024);
    return true;
}

void OutputFile::WriteBytes(const void* data, size_t size)
{
    if (!temporary.file || std::fwrite(data, 1, size, temporary.file) != size) {
        RecordWriteFailure();
        failed = true;
    }
}

int OutputFile::Commit(HeldCommits* held)
{
    if (!temporary.file)
        return -1;
    // Buffered bytes may reach the disk only here, so a full disk can first show up as a failed
    // close.
    const bool closedCleanly = std::fclose(temporary.file) == 0;
    if (!closedCleanly)
        RecordWriteFailure();
    temporary.file = nullptr;
    if (!failed && closedCleanly && held) {
        held->files.push_back({temporary, destinationPath});
        // The held list owns the file now; without this reset the destructor's Discard() would
        // remove it.
        temporary = TemporaryFile();
        return 0;
    }
    if (failed || !closedCleanly || !MoveReplacing(temporary.path, destinationPath)) {
        failed = true;
        RemoveTemporary(temporary);
        return -1;
    }
    ForgetTemporary(temporary);
    return 0;
}

void OutputFile::Discard()
{
    if (temporary.file) {
        std::fclose(temporary.file);
        temporary.file = nullptr;
    }
    RemoveTemporary(temporary);
}

bool HeldCommits::CommitAll()
{
    bool allMoved = true;
    for (Held& held : files) {
        // After one failed move no more are tried: if the second of three fails, the first stays
        // in place and the last two are removed.
        if (allMoved && MoveReplacing(held.temporary.path, held.destination)) {
            ForgetTemporary(held.temporary);
        } else {
            allMoved = false;
            RemoveTemporary(held.temporary);
        }
    }
    files.clear();
    return allMoved;
}

void HeldCommits::DiscardAll()
{
    for (Held& held : files)
        RemoveTemporary(held.temporary);
    files.clear();
}
