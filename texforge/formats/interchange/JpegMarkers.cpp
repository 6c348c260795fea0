#include "formats/interchange/JpegMarkers.h"

#include "formats/stream/ByteSource.h"

namespace {

constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;

bool IsRestart(int marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Start-of-frame markers: 0xC0 to 0xCF but for the table markers DHT (0xC4),
// JPG (0xC8) and DAC (0xCC).
bool IsFrame(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The frame markers of progressive coding (Huffman or arithmetic, plain or
// differential).
bool IsProgressiveFrame(int marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

bool IsArithmeticFrame(int marker)
{
    return marker >= 0xC9;
}

// Markers that stand alone, without a length: the restarts, TEM and SOI.
bool StandsAlone(int marker)
{
    return marker == 0x01 || marker == kStartOfImage || IsRestart(marker);
}

// The next marker, found as libjpeg finds it: bytes up to a 0xFF are
// discarded, further 0xFF bytes are fill, and 0xFF 0x00 is a stuffed data byte
// (inside scan data) or discarded (between segments). -1 at the end.
int NextMarker(ByteSource& in)
{
    for (;;) {
        int byte = in.Get();
        while (byte >= 0 && byte != 0xFF)
            byte = in.Get();
        do {
            byte = in.Get();
        } while (byte == 0xFF);
        if (byte != 0)
            return byte;
    }
}

int Edge(int value)
{
    return value >= 1 && value <= 4 ? value : 1; // libjpeg refuses any other sampling factor
}

uint64_t BlocksAcross(uint64_t texels, int factor, int largest)
{
    const uint64_t texelsPerBlock = uint64_t{static_cast<unsigned>(largest)} * 8;
    return (texels * static_cast<unsigned>(factor) + texelsPerBlock - 1) / texelsPerBlock;
}

// The frame header's body: precision, height, width, then three bytes per
// component (identifier, sampling factors, quantization table).
void ReadFrame(const uint8_t* body, size_t length, int marker, JpegMarkers& markers)
{
    if (length < 6)
        return;
    markers.progressive = IsProgressiveFrame(marker);
    markers.arithmetic = IsArithmeticFrame(marker);
    markers.height = uint32_t{body[1]} << 8 | body[2];
    markers.width = uint32_t{body[3]} << 8 | body[4];
    markers.components = body[5];
    const size_t kept = (length - 6) / 3;
    const int count = static_cast<int>(kept < kMaxJpegComponents ? kept : kMaxJpegComponents);
    const int declared = markers.components < count ? markers.components : count;
    int mostAcross = 1;
    int mostDown = 1;
    for (int i = 0; i < declared; ++i) {
        JpegComponent& component = markers.component[i];
        component.id = body[6 + 3 * i];
        component.horizontal = Edge(body[7 + 3 * i] >> 4);
        component.vertical = Edge(body[7 + 3 * i] & 15);
        mostAcross = component.horizontal > mostAcross ? component.horizontal : mostAcross;
        mostDown = component.vertical > mostDown ? component.vertical : mostDown;
    }
    for (int i = 0; i < declared; ++i) {
        JpegComponent& component = markers.component[i];
        component.blocks = BlocksAcross(markers.width, component.horizontal, mostAcross) *
                           BlocksAcross(markers.height, component.vertical, mostDown);
    }
}

// A scan header's body: the number of components, two bytes for each (its
// identifier and tables), then the spectral selection and approximation.
void ReadScan(const uint8_t* body, size_t length, JpegMarkers& markers)
{
    ++markers.scans;
    if (length < 1 || length < 1 + 2 * size_t{body[0]} + 3)
        return;
    const int count = body[0];
    const bool firstPass = body[1 + 2 * count] == 0; // the scan starts at the DC coefficient
    const int known = markers.components < kMaxJpegComponents ? markers.components : kMaxJpegComponents;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < known; ++c) {
            JpegComponent& component = markers.component[c];
            if (component.id != body[1 + 2 * i])
                continue;
            markers.scanBlocks += component.blocks;
            component.dcCoded = component.dcCoded || firstPass;
            break;
        }
    }
}

} // namespace

uint64_t JpegMarkers::FrameBlocks() const
{
    uint64_t blocks = 0;
    for (int i = 0; i < components && i < kMaxJpegComponents; ++i)
        blocks += component[i].blocks;
    return blocks;
}

bool JpegMarkers::CodesEveryComponent() const
{
    for (int i = 0; i < components && i < kMaxJpegComponents; ++i) {
        if (!component[i].dcCoded)
            return false;
    }
    return true;
}

JpegMarkers WalkJpegMarkers(ByteSource& in, bool toFirstScan)
{
    JpegMarkers markers;
    if (in.Get() != 0xFF || in.Get() != kStartOfImage)
        return markers;
    // A frame or scan header is at most 2 + 3 x 255 bytes long; segments are
    // otherwise skipped unread.
    uint8_t body[1024];
    int marker = NextMarker(in);
    while (marker >= 0 && markers.scans <= kMaxJpegScans) {
        if (marker == kEndOfImage) {
            markers.complete = true;
            break;
        }
        if (StandsAlone(marker)) {
            marker = NextMarker(in);
            continue;
        }
        const int high = in.Get();
        const int low = in.Get();
        if (low < 0 || (high << 8 | low) < 2)
            break;
        const size_t length = static_cast<size_t>(high << 8 | low) - 2;
        const bool header = marker == kStartOfScan || (IsFrame(marker) && markers.width == 0);
        if (!header) {
            if (!in.Skip(static_cast<int64_t>(length)))
                break;
            marker = NextMarker(in);
            continue;
        }
        const size_t kept = length < sizeof body ? length : sizeof body;
        if (in.Read(body, kept) != kept || !in.Skip(static_cast<int64_t>(length - kept)))
            break;
        if (marker != kStartOfScan) {
            ReadFrame(body, kept, marker, markers);
            marker = NextMarker(in);
            continue;
        }
        ReadScan(body, kept, markers);
        if (toFirstScan)
            break;
        // The scan's data runs to the next marker other than a restart.
        do {
            marker = NextMarker(in);
        } while (IsRestart(marker));
    }
    return markers;
}

JpegMarkers WalkJpegMarkers(const uint8_t* data, size_t size)
{
    MemorySource in(data, size);
    return WalkJpegMarkers(in, false);
}
