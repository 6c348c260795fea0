/*
 * Decodes PNG and JPEG files held in memory into buffers the caller supplies, and encodes 8-bit
 * samples as PNG. Both decoders work through Frame, which opens the first frame and copies its
 * pixels either as decoded or converted. PNG opens a new Frame for each decoding call; JPEG keeps
 * the one its ReadHeader opened. ReadHeader has to succeed before pixels are decoded, because the
 * row sizes come from the header it stores. Results pass along chains of SUCCEEDED checks, so the
 * first failure skips the remaining steps and Fail turns it into a fault and a text.
 */
#include "platform/ImageCodecs.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <windows.h>
#include <wincodec.h>

// PNG and JPEG through the Windows Imaging Component. Each decoder and encoder
// makes its own factory on the calling thread, with COM started for that
// thread as long as it lives: conversions run on worker threads of their own.

namespace {

// Owns one reference to a COM object and releases it on destruction. Copying is deleted because a
// second holder of the same reference would release it twice.
template <typename T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }
    void Reset()
    {
        if (object)
            object->Release();
        object = nullptr;
    }
    // For calls that hand back a new reference through a pointer argument. Whatever is held is
    // released first, since the call overwrites the pointer without looking at it.
    T** Out()
    {
        Reset();
        return &object;
    }
    T* operator->() const { return object; }
    T* Get() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    T* object = nullptr;
};

// Keeps COM started on the current thread. It must be destroyed on the thread that made it, and
// after the last interface obtained under it is released, so owners declare it before their Com
// members.
class ComThread {
public:
    ComThread() : started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;
    ~ComThread()
    {
        // Only a successful start is balanced, and that includes S_FALSE, COM already running in
        // the same mode. When the thread already uses another threading model the start fails, and
        // ending COM here would take away someone else's start.
        if (started)
            CoUninitialize();
    }

private:
    bool started;
};

// Translates a failed result into the status the callers report. inHeader tells whether the
// failure belongs to reading the header or palette, or to the pixels.
void Fail(CodecStatus& status, HRESULT result, bool inHeader)
{
    status.inHeader = inHeader;
    char text[64];
    std::snprintf(text, sizeof text, "Windows Imaging Component error 0x%08lX", static_cast<unsigned long>(result));
    status.detail = text;
    switch (result) {
    // Frame also returns this code for sizes that do not fit the component's 32-bit counts, so
    // such files are reported as lack of memory.
    case E_OUTOFMEMORY:
        status.fault = CodecFault::NoMemory;
        break;
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
        status.fault = CodecFault::Truncated;
        break;
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
    case WINCODEC_ERR_COMPONENTNOTFOUND:
        status.fault = CodecFault::Unsupported;
        break;
    // Everything not listed above counts as damage, including the E_INVALIDARG that DecodeIndices
    // sets for a buffer that is too small.
    default:
        status.fault = CodecFault::Damaged;
        break;
    }
}

// Each byte is widened to 32 unsigned bits before the shift; as a plain int, a first byte of 0x80
// or more would be shifted into the sign bit. Bytes 0, 0, 1, 44 give 256 + 44 = 300.
uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// One decoded frame of a file in memory, ready to copy pixels from.
struct Frame {
    // Declared first so that it is destroyed last: the interfaces below must be released while COM
    // is still running.
    ComThread com;
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;

    // Builds the chain from factory to stream to decoder to first frame. The stream reads straight
    // from data without copying it, so the bytes must stay in place for as long as the frame is
    // used.
    HRESULT Open(const uint8_t* data, size_t size)
    {
        if (size > 0xFFFFFFFFu)
            return E_OUTOFMEMORY;
        HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
        if (SUCCEEDED(result))
            result = factory->CreateStream(stream.Out());
        if (SUCCEEDED(result))
            result = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
        if (SUCCEEDED(result))
            result = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                      decoder.Out());
        if (SUCCEEDED(result))
            result = decoder->GetFrame(0, frame.Out());
        return result;
    }

    // Copies the frame's pixels, converted to format unless it is null or
    // the frame's own (not every component converts a layout to itself).
    HRESULT Copy(const WICPixelFormatGUID* format, UINT stride, void* out, size_t size)
    {
        if (size > 0xFFFFFFFFu)
            return E_OUTOFMEMORY;
        // If the frame's format cannot be read, the converter is tried anyway and its result
        // decides.
        WICPixelFormatGUID native{};
        if (format && SUCCEEDED(frame->GetPixelFormat(&native)) && IsEqualGUID(native, *format))
            format = nullptr;
        if (!format)
            return frame->CopyPixels(nullptr, stride, static_cast<UINT>(size), static_cast<BYTE*>(out));
        Com<IWICFormatConverter> converter;
        HRESULT result = factory->CreateFormatConverter(converter.Out());
        if (SUCCEEDED(result))
            result = converter->Initialize(frame.Get(), *format, WICBitmapDitherTypeNone, nullptr, 0.0,
                                           WICBitmapPaletteTypeCustom);
        // Initialize only ties the converter to the frame; the pixels are decoded and converted as
        // this call pulls them, so frame and converter must both still be alive here.
        if (SUCCEEDED(result))
            result = converter->CopyPixels(nullptr, stride, static_cast<UINT>(size), static_cast<BYTE*>(out));
        return result;
    }
};

} // namespace

// --- PNG ---------------------------------------------------------------------

struct PngDecoder::State {
    const uint8_t* data;
    size_t size;
    PngHeader header;
};

// Only the pointer is kept, not a copy of the file, so the bytes must outlive the decoder.
PngDecoder::PngDecoder(const uint8_t* data, size_t size) : state(new State{data, size, {}}) {}

PngDecoder::~PngDecoder() = default;

bool PngDecoder::ReadHeader(PngHeader& header)
{
    // The header chunk is read here: the imaging component keeps its fields
    // to itself. Its checksum is checked as every decoder checks it.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const uint8_t* data = state->data;
    status.inHeader = true;
    // 33 bytes are the signature (8), the chunk length (4), its type (4), the header fields (13)
    // and the checksum (4). A shorter file counts as truncated if what there is of it matches the
    // signature: 20 bytes of a real PNG are truncated, 20 bytes of text are damaged.
    if (state->size < 33) {
        status.fault = std::memcmp(data, kSignature, state->size < 8 ? state->size : 8) == 0 ? CodecFault::Truncated
                                                                                           : CodecFault::Damaged;
        status.detail = "not a PNG file";
        return false;
    }
    if (std::memcmp(data, kSignature, 8) != 0 || BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        status.fault = CodecFault::Damaged;
        status.detail = "not a PNG file";
        return false;
    }
    // CRC-32 computed bit by bit over the chunk type and its 13 data bytes, offsets 12 to 28. The
    // length field before them is not part of it, and the stored value follows at offset 29.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    if ((crc ^ 0xFFFFFFFFu) != BigEndian32(data + 29)) {
        status.fault = CodecFault::Damaged;
        status.detail = "invalid chunk checksum";
        return false;
    }
    header.width = BigEndian32(data + 16);
    header.height = BigEndian32(data + 20);
    header.bitDepth = data[24];
    header.colourType = data[25];
    header.interlaced = data[28] != 0;
    if (header.width == 0 || header.height == 0) {
        status.fault = CodecFault::Damaged;
        status.detail = "invalid image size";
        return false;
    }
    // Stored only once every check has passed; Decode and DecodeIndices compute their row sizes
    // from this copy.
    state->header = header;
    return true;
}

namespace {

// 16-bit samples in the layouts the component gives them (host order), each
// texel widened in place to red, green, blue, alpha; backwards, since a texel
// only grows.
void WidenSixteenBits(uint16_t* samples, size_t texels, int channels)
{
    // Going from the last texel down, a write never reaches samples still to be read: with 3
    // channels, texel 5 is read from samples 15 to 17 and written to 20 to 23. The locals are
    // needed because the first texels overlap their own destination.
    for (size_t i = texels; i-- > 0;) {
        const uint16_t* texel = samples + i * channels;
        const uint16_t red = texel[0];
        const uint16_t green = channels >= 3 ? texel[1] : red;
        const uint16_t blue = channels >= 3 ? texel[2] : red;
        uint16_t* wide = samples + i * 4;
        wide[3] = 0xFFFF;
        wide[2] = blue;
        wide[1] = green;
        wide[0] = red;
    }
}

} // namespace

// Writes RGBA with 8 bytes a texel for sixteenBits, otherwise 4. The buffer must hold exactly the
// whole picture, since the texel count is derived from size.
bool PngDecoder::Decode(void* out, size_t size, bool sixteenBits)
{
    Frame frame;
    const uint32_t width = state->header.width;
    HRESULT result = frame.Open(state->data, state->size);
    WICPixelFormatGUID native{};
    if (SUCCEEDED(result))
        result = frame.frame->GetPixelFormat(&native);
    if (FAILED(result)) {
        Fail(status, result, false);
        return false;
    }
    // The component's converters do not take every 16-bit layout: grey and
    // RGB samples are taken as decoded and widened here.
    int channels = 4;
    if (sixteenBits && IsEqualGUID(native, GUID_WICPixelFormat16bppGray))
        channels = 1;
    else if (sixteenBits && IsEqualGUID(native, GUID_WICPixelFormat48bppRGB))
        channels = 3;
    // The narrow samples are packed at the front of out and then spread over the rest of it. For
    // 100 x 50 RGB texels, size is 40000, so texels is 5000; 30000 bytes are copied with a stride
    // of 600 and widened to fill the 40000.
    if (channels != 4) {
        const size_t texels = size / 8;
        result = frame.Copy(nullptr, width * channels * 2, out, texels * channels * 2);
        if (SUCCEEDED(result))
            WidenSixteenBits(static_cast<uint16_t*>(out), texels, channels);
    } else {
        result = frame.Copy(sixteenBits ? &GUID_WICPixelFormat64bppRGBA : &GUID_WICPixelFormat32bppRGBA,
                            width * (sixteenBits ? 8 : 4), out, size);
    }
    if (FAILED(result)) {
        Fail(status, result, false);
        return false;
    }
    return true;
}

// Returns the number of colours, or -1 with the status set. Entries past that number are left as
// the caller had them.
int PngDecoder::ReadPalette(uint32_t (&entries)[256])
{
    Frame frame;
    Com<IWICPalette> palette;
    UINT count = 0;
    HRESULT result = frame.Open(state->data, state->size);
    if (SUCCEEDED(result))
        result = frame.factory->CreatePalette(palette.Out());
    if (SUCCEEDED(result))
        result = frame.frame->CopyPalette(palette.Get());
    WICColor colours[256];
    if (SUCCEEDED(result))
        result = palette->GetColors(256, colours, &count);
    if (FAILED(result)) {
        Fail(status, result, true);
        return -1;
    }
    // WICColor is 0xAARRGGBB already, the transparency chunk applied.
    for (UINT i = 0; i < count && i < 256; ++i)
        entries[i] = colours[i];
    return static_cast<int>(count);
}

// Copies the stored palette indices without applying the palette. Below 8 bits several indices
// share a byte, and the caller has to unpack them.
bool PngDecoder::DecodeIndices(uint8_t* out, size_t size)
{
    const PngHeader& header = state->header;
    Frame frame;
    // Bits per row rounded up to whole bytes: 5 texels of 4 bits are 20 bits, and (20 + 7) / 8
    // gives 3 bytes.
    const uint64_t stride = (uint64_t{header.width} * static_cast<uint32_t>(header.bitDepth) + 7) / 8;
    HRESULT result = frame.Open(state->data, state->size);
    if (SUCCEEDED(result) && stride * header.height > size)
        result = E_INVALIDARG;
    if (SUCCEEDED(result))
        result = frame.Copy(nullptr, static_cast<UINT>(stride), out, static_cast<size_t>(stride * header.height));
    if (FAILED(result)) {
        Fail(status, result, false);
        return false;
    }
    return true;
}

// --- JPEG --------------------------------------------------------------------

struct JpegDecoder::State {
    const uint8_t* data;
    size_t size;
    JpegHeader header;
    // Stays open from ReadHeader to Decode, so the file is parsed once. COM is therefore started
    // where the decoder is constructed, and the decoder must be destroyed on that same thread.
    Frame frame;
    bool opened = false;
};

JpegDecoder::JpegDecoder(const uint8_t* data, size_t size) : state(new State{data, size, {}, {}, false}) {}

JpegDecoder::~JpegDecoder() = default;

bool JpegDecoder::ReadHeader(JpegHeader& header)
{
    HRESULT result = state->frame.Open(state->data, state->size);
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    if (SUCCEEDED(result))
        result = state->frame.frame->GetSize(&width, &height);
    if (SUCCEEDED(result))
        result = state->frame.frame->GetPixelFormat(&format);
    if (FAILED(result)) {
        Fail(status, result, true);
        return false;
    }
    header.width = width;
    header.height = height;
    // The component count is inferred from the layout the component decodes to; anything but grey
    // or CMYK is taken as three colours. Decode picks its path by this number.
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray))
        header.components = 1;
    else if (IsEqualGUID(format, GUID_WICPixelFormat32bppCMYK))
        header.components = 4;
    else
        header.components = 3;
    state->header = header;
    state->opened = true;
    return true;
}

// Writes 3 bytes a texel, or 4 for CMYK; grey is repeated into all three. size must be that of the
// whole picture.
bool JpegDecoder::Decode(uint8_t* out, size_t size)
{
    if (!state->opened) {
        status.fault = CodecFault::Damaged;
        return false;
    }
    const JpegHeader& header = state->header;
    const bool cmyk = header.components == 4;
    const bool grey = header.components == 1;
    HRESULT result;
    if (grey) {
        // Taken as decoded and widened here: not every converter takes grey.
        const size_t texels = size / 3;
        // The grey bytes fill the first third of out, then are spread from the end so that none is
        // overwritten before it is read: texel 4 moves from out[4] to out[12] to out[14].
        result = state->frame.Copy(nullptr, header.width, out, texels);
        for (size_t i = texels; SUCCEEDED(result) && i-- > 0;)
            out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = out[i];
    } else {
        result = state->frame.Copy(cmyk ? nullptr : &GUID_WICPixelFormat24bppRGB, header.width * (cmyk ? 4 : 3), out,
                                   size);
    }
    if (FAILED(result)) {
        Fail(status, result, false);
        return false;
    }
    // The component gives the inks as amounts; the file stores them inverted,
    // as Adobe writes them, and that is what the caller expects.
    if (cmyk) {
        for (size_t i = 0; i < size; ++i)
            out[i] = static_cast<uint8_t>(255 - out[i]);
    }
    return true;
}

// --- PNG encoding ------------------------------------------------------------

bool EncodePng(const uint8_t* samples, uint32_t width, uint32_t height, bool alpha, EncodedBytes& out,
               CodecStatus& status)
{
    // Declared before the interfaces so that COM ends only after they have been released.
    ComThread com;
    Com<IWICImagingFactory> factory;
    Com<IStream> memory;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    // Blue first: the layouts every PNG encoder of the component takes.
    const WICPixelFormatGUID wanted = alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat writes the layout it settled on back into its argument, so a copy is passed
    // and wanted stays intact for the comparison.
    WICPixelFormatGUID format = wanted;
    const UINT stride = width * (alpha ? 4 : 3);
    const uint64_t size = uint64_t{stride} * height;
    HRESULT result = size > 0xFFFFFFFFu ? E_OUTOFMEMORY : S_OK;
    if (SUCCEEDED(result))
        result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.Out()));
    // With TRUE the stream owns its memory block and frees it on its last release. The handle
    // fetched later is therefore not freed here and is valid only while memory is held.
    if (SUCCEEDED(result))
        result = CreateStreamOnHGlobal(nullptr, TRUE, memory.Out());
    if (SUCCEEDED(result))
        result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out());
    if (SUCCEEDED(result))
        result = encoder->Initialize(memory.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(result))
        result = encoder->CreateNewFrame(frame.Out(), nullptr);
    if (SUCCEEDED(result))
        result = frame->Initialize(nullptr);
    if (SUCCEEDED(result))
        result = frame->SetSize(width, height);
    if (SUCCEEDED(result))
        result = frame->SetPixelFormat(&format);
    // The component may offer another layout than asked for; only this one
    // holds the samples as written below.
    if (SUCCEEDED(result) && !IsEqualGUID(format, wanted))
        result = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    // Row by row, red and blue swapped.
    std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[stride]);
    if (SUCCEEDED(result) && !row)
        result = E_OUTOFMEMORY;
    const UINT channels = alpha ? 4 : 3;
    for (uint32_t y = 0; y < height && SUCCEEDED(result); ++y) {
        const uint8_t* source = samples + size_t{y} * stride;
        // One row is rearranged at a time in a buffer of its own, leaving the caller's samples
        // untouched: red, green, blue 10, 20, 30 is written as 30, 20, 10.
        for (UINT x = 0; x < stride; x += channels) {
            row[x] = source[x + 2];
            row[x + 1] = source[x + 1];
            row[x + 2] = source[x];
            if (alpha)
                row[x + 3] = source[x + 3];
        }
        result = frame->WritePixels(1, stride, stride, row.get());
    }
    // The frame has to be committed before the encoder; the file in the stream is complete only
    // after both.
    if (SUCCEEDED(result))
        result = frame->Commit();
    if (SUCCEEDED(result))
        result = encoder->Commit();
    HGLOBAL global = nullptr;
    if (SUCCEEDED(result))
        result = GetHGlobalFromStream(memory.Get(), &global);
    // The block behind the stream can be larger than what was written to it, so the file's length
    // is taken from the stream. STATFLAG_NONAME leaves out the name, which would otherwise have to
    // be freed.
    STATSTG stat{};
    if (SUCCEEDED(result))
        result = memory->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(result)) {
        Fail(status, result, false);
        return false;
    }
    const void* bytes = GlobalLock(global);
    // The bytes are handed to out while the block is locked; a failed lock and a failed Put are
    // reported alike below.
    const bool kept = bytes && out.Put(bytes, static_cast<size_t>(stat.cbSize.QuadPart));
    if (bytes)
        GlobalUnlock(global);
    if (!kept) {
        status.fault = CodecFault::Damaged;
        status.detail = "the PNG file cannot be written";
    }
    return kept;
}
