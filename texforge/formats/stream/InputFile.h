#pragma once

#include "formats/stream/ByteSource.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A binary file opened for reading through a 64 KB buffer of our own. Closes
// the file when it goes out of scope.
class InputFile final : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override { Close(); }

    // Opens a regular file for reading; false, with the reason recorded, for a
    // missing file, a folder, a FIFO, a device or a socket (never waited on).
    bool Open(const std::string& path);
    void Close();

    bool Skip(int64_t offset) override;
    int64_t Position() const override;
    int64_t Size() const override { return file ? size : 0; }

protected:
    bool Refill() override;

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    std::FILE* file = nullptr;
    std::unique_ptr<uint8_t[]> buffer;
    int64_t size = 0;
    int64_t bufferStart = 0; // file offset of buffer[0]
    int64_t bufferFill = 0;  // valid bytes in buffer
};
