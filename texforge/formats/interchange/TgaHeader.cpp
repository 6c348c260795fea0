/*
 * Reads the 18 bytes that open a TGA file and decides whether the picture they describe can be
 * decoded. The fields are read in file order into a TgaHeader, and one check then passes over
 * them, recording the first reason to refuse. Later stages rely on a header that passed: its kind
 * is one of three, its depth suits that kind and its edges are not 0. A small table supplies the
 * names of the kinds, also for the messages here.
 */
#include "formats/interchange/TgaHeader.h"

#include "formats/stream/ByteSource.h"
#include "formats/stream/LittleEndian.h"
#include "base/Failure.h"

namespace {

// The top two bits of the descriptor byte; either one set means interleaved rows.
constexpr int kInterleaveBits = 0xC0;

bool IsMapEntrySize(int bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool IsSupportedDepth(TgaKind kind, int depth)
{
    // For a colour-mapped image the depth is the size of an index, not of a colour; the map's
    // entries have their own size check.
    switch (kind) {
    case TgaKind::ColourMapped:
    case TgaKind::Grey:
        return depth == 8 || depth == 16;
    case TgaKind::TrueColour:
        return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    }
    return false;
}

bool CheckHeader(const TgaHeader& header)
{
    const int type = header.imageType;
    // Clearing bit 3 folds the run-length types onto the raw ones: 10 becomes 2 and passes, 8
    // becomes 0 and 17 stays 17, so both are refused. Kind() masks with 7 and is meaningful after
    // this test.
    if ((type & ~8) < 1 || (type & ~8) > 3) {
        RecordFailure("TGA image type %d is not supported", type);
        return false;
    }
    if (header.colourMapType > 1) {
        RecordFailure("TGA colour map type %d is not supported", header.colourMapType);
        return false;
    }
    const TgaKind kind = header.Kind();
    // The map's fields matter just for images that index it. A true-colour or grey image may carry
    // a map too, which is skipped unread, so its entry size is not judged.
    if (kind == TgaKind::ColourMapped) {
        if (header.colourMapType != 1) {
            RecordFailure("the colour-mapped TGA image has no colour map");
            return false;
        }
        if (!IsMapEntrySize(header.mapEntrySize)) {
            RecordFailure("TGA colour map entries of %d bits are not supported", header.mapEntrySize);
            return false;
        }
        if (header.mapLength == 0) {
            RecordFailure("the TGA colour map has no entries");
            return false;
        }
    }
    if (!IsSupportedDepth(kind, header.depth)) {
        RecordFailure("%s TGA images of %d bits per pixel are not supported", TgaKindQualifier(kind), header.depth);
        return false;
    }
    if (header.descriptor & kInterleaveBits) {
        RecordFailure("interleaved TGA rows are not supported");
        return false;
    }
    if (header.width == 0 || header.height == 0) {
        RecordFailure("width or height is 0");
        return false;
    }
    return true;
}

struct KindNames {
    TgaKind kind;
    const char* name;
    const char* qualifier;
};

constexpr KindNames kKindNames[] = {
    {TgaKind::ColourMapped, "colour-mapped", "colour-mapped"},
    {TgaKind::TrueColour, "true colour", "true-colour"},
    {TgaKind::Grey, "grey", "grey"},
};

// A header that passed its check holds one of the three kinds.
const KindNames& NamesOf(TgaKind kind)
{
    for (const KindNames& names : kKindNames) {
        if (names.kind == kind)
            return names;
    }
    return kKindNames[1];
}

} // namespace

const char* TgaKindName(TgaKind kind)
{
    return NamesOf(kind).name;
}

const char* TgaKindQualifier(TgaKind kind)
{
    return NamesOf(kind).qualifier;
}

bool ReadTgaHeader(ByteSource& in, TgaHeader& header)
{
    header.idLength = in.Get();
    header.colourMapType = in.Get();
    header.imageType = in.Get();
    header.mapFirst = ReadWord(in);
    header.mapLength = ReadWord(in);
    header.mapEntrySize = in.Get();
    // The origin is dropped, but its four bytes must be consumed to reach the width.
    ReadWord(in); // x origin
    ReadWord(in); // y origin
    header.width = ReadWord(in);
    header.height = ReadWord(in);
    header.depth = in.Get();
    header.descriptor = in.Get();
    // One test after the last field covers the whole header, so the values are not to be used
    // before it.
    if (in.Failed()) {
        RecordFailure("the file ends inside the TGA header (byte %lld of 18)", static_cast<long long>(in.Size()));
        return false;
    }
    return CheckHeader(header);
}

bool ReadTgaExtent(ByteSource& in, int32_t& width, int32_t& height)
{
    TgaHeader header;
    if (!ReadTgaHeader(in, header))
        return false;
    // The edges are handed out once the full check has passed, so a type the reader refuses gives
    // no size either.
    width = header.width;
    height = header.height;
    return true;
}
