/*
 * Copies chosen entries of one size table, loaded once for all requests, into smaller tables. Each
 * request's entries are first serialised in memory, then compared with the destination, and only a
 * difference leads to a write. A failure becomes one line on standard error and a return of 1,
 * which ends the run at that request.
 */
#include "inspector/ExtractEntries.h"

#include "driver/SizeTable.h"
#include "driver/TexInfoRecord.h"
#include "formats/stream/ByteSink.h"
#include "formats/stream/InputFile.h"
#include "formats/stream/OutputFile.h"
#include "base/Failure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

int Fail(const std::string& path, const Failure& failure)
{
    std::fprintf(stderr, "texinfo: %s: %s\n", path.c_str(), failure.Reason().c_str());
    return 1;
}

// Whether path is a file holding exactly bytes.
bool HoldsAlready(const std::string& path, const ByteBuffer& bytes)
{
    const FailureCapture unreported; // a missing file is no failure here
    InputFile in;
    // The sizes must match first, as the loop alone would accept a longer file that merely begins
    // with these bytes. When bytes is empty, an existing empty file passes and the loop is
    // skipped.
    if (!in.Open(path) || in.Size() != static_cast<int64_t>(bytes.Size()))
        return false;
    uint8_t chunk[4096];
    for (size_t done = 0; done < bytes.Size();) {
        // 10000 bytes are compared as 4096, 4096 and 1808.
        const size_t wanted = std::min(sizeof chunk, bytes.Size() - done);
        if (in.Read(chunk, wanted) != wanted || std::memcmp(chunk, bytes.Data() + done, wanted) != 0)
            return false;
        done += wanted;
    }
    return true;
}

// Writes the entries of sizes for names to out, unless out holds them already.
int WriteEntries(const SizeTable& sizes, const EntriesWanted& wanted)
{
    ByteBuffer bytes;
    for (const TexInfoEntry& entry : sizes.EntriesFor(wanted.names))
        WriteTexInfoRecord(entry, bytes);
    // Checked once after all entries and before the comparison, so that an incomplete buffer is
    // neither compared nor written.
    if (bytes.Failed()) {
        Failure failure;
        failure.Record("out of memory");
        return Fail(wanted.out, failure);
    }
    if (HoldsAlready(wanted.out, bytes))
        return 0;
    const FailureCapture write;
    const int written = WriteDestination(wanted.out, -1, [&bytes](ByteSink& sink) {
        sink.Write(bytes.Data(), bytes.Size());
        return sink.Failed() ? -1 : 0;
    });
    return written < 0 ? Fail(wanted.out, write.Result()) : 0;
}

} // namespace

int ExtractEntries(const std::string& table, const std::vector<EntriesWanted>& wanted)
{
    const FailureCapture load;
    SizeTable sizes;
    if (!sizes.LoadNamedTexInfo(table))
        return Fail(table, load.Result());
    for (const EntriesWanted& one : wanted) {
        if (WriteEntries(sizes, one) != 0)
            return 1;
    }
    return 0;
}
