/*
 * Serves a file to ByteSource's readers one buffered window at a time. Refill loads the next
 * window, and Skip moves within the current one or seeks. The FILE position stays at bufferStart +
 * bufferFill, which lets Refill read on without seeking.
 */
#include "formats/stream/InputFile.h"

#include "base/Failure.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstring>
#include <new>

bool InputFile::Open(const std::string& path)
{
    Close();
    // A file that cannot be opened is a failed source, so that a reader handed
    // it fails at its first byte.
    failed = true;
    atEnd = false;
    buffer.reset(new (std::nothrow) uint8_t[kBufferSize]);
    if (!buffer) {
        RecordFailure("out of memory");
        return false;
    }
    file = OpenRegularFile(path);
    if (!file)
        return false;
    size = FileSize(file);
    if (size < 0) {
        RecordSystemFailure(errno, "cannot open: %s", std::strerror(errno));
        Close();
        return false;
    }
    failed = false;
    bufferStart = 0;
    bufferFill = 0;
    cursor = limit = buffer.get();
    return true;
}

void InputFile::Close()
{
    if (file)
        std::fclose(file);
    file = nullptr;
    cursor = limit = nullptr;
}

int64_t InputFile::Position() const
{
    return file ? bufferStart + (cursor - buffer.get()) : 0;
}

bool InputFile::Refill()
{
    if (!file)
        return false;
    // Steps over the window just used: after a full first one, bufferStart goes from 0 to 65536.
    bufferStart += bufferFill;
    bufferFill = static_cast<int64_t>(std::fread(buffer.get(), 1, kBufferSize, file));
    cursor = buffer.get();
    limit = cursor + bufferFill;
    return bufferFill > 0;
}

bool InputFile::Skip(int64_t offset)
{
    if (!file || failed)
        return false;
    const int64_t target = Position() + offset;
    if (target < 0 || target > size) {
        failed = true;
        return false;
    }
    // The window's end counts as inside: cursor then equals limit, and the next Get() refills.
    if (target >= bufferStart && target <= bufferStart + bufferFill) {
        cursor = buffer.get() + (target - bufferStart);
        return true;
    }
    if (!SeekFile(file, target)) {
        failed = true;
        return false;
    }
    // With a zero fill, Refill adds nothing to bufferStart, so Position() stays at target.
    bufferStart = target;
    bufferFill = 0;
    cursor = limit = buffer.get();
    return true;
}
