#include "formats/stream/OutputFile.h"

#include "platform/FailureReason.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstring>

namespace {

void RecordWriteFailure()
{
    RecordFailure("cannot write: %s", std::strerror(errno));
}

} // namespace

bool OutputFile::Open(const std::string& destination)
{
    Discard();
    failed = false;
    destinationPath = destination;
    temporaryPath = TemporaryNameBeside(destination);
    file = std::fopen(temporaryPath.c_str(), "wb");
    if (!file) {
        RecordWriteFailure();
        failed = true;
        return false;
    }
    // A failed setvbuf only costs speed; the stream still works unbuffered.
    std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
    return true;
}

void OutputFile::WriteBytes(const void* data, size_t size)
{
    if (!file || std::fwrite(data, 1, size, file) != size) {
        RecordWriteFailure();
        failed = true;
    }
}

int OutputFile::Commit()
{
    if (!file)
        return -1;
    const bool closedCleanly = std::fclose(file) == 0;
    if (!closedCleanly)
        RecordWriteFailure();
    file = nullptr;
    if (failed || !closedCleanly || !MoveReplacing(temporaryPath, destinationPath)) {
        failed = true;
        RemoveFile(temporaryPath);
        temporaryPath.clear();
        return -1;
    }
    temporaryPath.clear();
    return 0;
}

void OutputFile::Discard()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporaryPath.empty()) {
        RemoveFile(temporaryPath);
        temporaryPath.clear();
    }
}
