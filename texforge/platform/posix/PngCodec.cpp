/*
 * Decodes a PNG held in memory to RGBA pixels or palette indices, and encodes 8-bit RGB or RGBA
 * samples to PNG. A decoder keeps one libspng context from construction to destruction, and its
 * header, palette and pixel calls all work through that context. Failures are turned into a
 * CodecStatus by Describe: the decoder keeps its own, while the encoder fills the one its caller
 * passes.
 */
#include "platform/ImageCodecs.h"

#include <spng.h>

// PNG through libspng.

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// Call this only with a failure code: any code not listed, 0 included, becomes Damaged. That
// covers the SPNG_EOVERFLOW the decoding methods set themselves when a buffer size does not fit.
void Describe(int error, CodecStatus& status, bool inHeader)
{
    status.inHeader = inHeader;
    status.detail = spng_strerror(error);
    switch (error) {
    case SPNG_IO_EOF:
    case SPNG_EOF:
        status.fault = CodecFault::Truncated;
        break;
    case SPNG_EMEM:
        status.fault = CodecFault::NoMemory;
        break;
    default:
        status.fault = CodecFault::Damaged;
        break;
    }
}

} // namespace

struct PngDecoder::State {
    Context context;
};

// A constructor has no result to return, so a failed allocation leaves the context null and
// ReadHeader reports it as NoMemory.
PngDecoder::PngDecoder(const uint8_t* data, size_t size) : state(new State)
{
    state->context.reset(spng_ctx_new(0));
    if (!state->context)
        return;
    spng_ctx* context = state->context.get();
    // A bad checksum in an ancillary chunk only drops that chunk; in a
    // critical one it is an error.
    spng_set_crc_action(context, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    // Text and other ancillary chunks are never needed: keep a hostile file
    // from making the decoder hold much of them.
    spng_set_chunk_limits(context, 1u << 24, 1u << 24);
    // libspng keeps the pointer and copies nothing, so the caller's data must stay in place until
    // the last decoding call.
    spng_set_png_buffer(context, data, size);
}

PngDecoder::~PngDecoder() = default;

bool PngDecoder::ReadHeader(PngHeader& header)
{
    if (!state->context) {
        Describe(SPNG_EMEM, status, true);
        return false;
    }
    spng_ihdr ihdr{};
    const int error = spng_get_ihdr(state->context.get(), &ihdr);
    if (error != 0) {
        Describe(error, status, true);
        return false;
    }
    header.width = ihdr.width;
    header.height = ihdr.height;
    header.bitDepth = ihdr.bit_depth;
    header.colourType = ihdr.color_type;
    header.interlaced = ihdr.interlace_method != 0;
    return true;
}

// The size must match exactly: a 3 x 2 image needs 24 bytes at 8 bits a channel and 48 at 16.
// SPNG_DECODE_TRNS turns a transparency chunk into alpha; without it those pixels would come out
// opaque.
bool PngDecoder::Decode(void* out, size_t size, bool sixteenBits)
{
    const int format = sixteenBits ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    size_t needed = 0;
    int error = spng_decoded_image_size(state->context.get(), format, &needed);
    if (error == 0 && needed != size)
        error = SPNG_EOVERFLOW;
    if (error == 0)
        error = spng_decode_image(state->context.get(), out, size, format, SPNG_DECODE_TRNS);
    if (error != 0) {
        Describe(error, status, false);
        return false;
    }
    return true;
}

// Returns the number of entries filled, or -1 on failure; entries past that number are left
// untouched.
int PngDecoder::ReadPalette(uint32_t (&entries)[256])
{
    spng_plte plte{};
    int error = spng_get_plte(state->context.get(), &plte);
    if (error != 0) {
        Describe(error, status, true);
        return -1;
    }
    spng_trns trns{};
    if (spng_get_trns(state->context.get(), &trns) != 0)
        trns.n_type3_entries = 0; // no transparency chunk: every entry opaque
    const uint32_t count = plte.n_entries < 256 ? plte.n_entries : 256;
    for (uint32_t i = 0; i < count; ++i) {
        // The transparency chunk may be shorter than the palette; entries beyond its end are
        // opaque.
        const uint32_t alpha = i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
        // Packed as 0xAARRGGBB: opaque red 0x12, green 0x34, blue 0x56 gives 0xFF123456.
        entries[i] = alpha << 24 | uint32_t{plte.entries[i].red} << 16 | uint32_t{plte.entries[i].green} << 8 |
                     plte.entries[i].blue;
    }
    return static_cast<int>(count);
}

// The buffer has a byte for each pixel, but the rows arrive still packed at its start. A 5 x 2
// image with 4-bit indices takes 3 bytes a row, so 6 of the 10 bytes are written.
bool PngDecoder::DecodeIndices(uint8_t* out, size_t size)
{
    spng_ihdr ihdr{};
    size_t packedSize = 0;
    int error = spng_get_ihdr(state->context.get(), &ihdr);
    if (error == 0 && size != size_t{ihdr.width} * ihdr.height)
        error = SPNG_EOVERFLOW;
    // The file's own layout: rows of packed indices.
    if (error == 0)
        error = spng_decoded_image_size(state->context.get(), SPNG_FMT_PNG, &packedSize);
    if (error == 0 && packedSize > size)
        error = SPNG_EOVERFLOW;
    if (error == 0)
        error = spng_decode_image(state->context.get(), out, packedSize, SPNG_FMT_PNG, 0);
    if (error != 0) {
        Describe(error, status, false);
        return false;
    }
    return true;
}

namespace {

// A non-zero result makes libspng stop encoding and hand the code back to EncodePng.
int WriteToTarget(spng_ctx*, void* user, void* data, size_t size)
{
    return static_cast<EncodedBytes*>(user)->Put(data, size) ? 0 : SPNG_IO_ERROR;
}

} // namespace

bool EncodePng(const uint8_t* samples, uint32_t width, uint32_t height, bool alpha, EncodedBytes& out,
               CodecStatus& status)
{
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        Describe(SPNG_EMEM, status, false);
        return false;
    }
    // The fields left at zero select the standard compression and filter methods and no
    // interlacing.
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 8;
    ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    const size_t size = size_t{width} * height * (alpha ? 4 : 3);
    int error = spng_set_png_stream(context.get(), WriteToTarget, &out);
    if (error == 0)
        error = spng_set_ihdr(context.get(), &ihdr);
    // SPNG_ENCODE_FINALIZE also writes the closing chunk, without which the PNG would be
    // incomplete.
    if (error == 0)
        error = spng_encode_image(context.get(), samples, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (error != 0) {
        Describe(error, status, false);
        return false;
    }
    return true;
}
