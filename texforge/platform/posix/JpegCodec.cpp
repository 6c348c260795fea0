#include "platform/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

// JPEG through libjpeg-turbo's classic interface. libjpeg reports errors by
// calling back into us, and the only way out of such a call is longjmp: the
// functions that call libjpeg under setjmp below hold no object with a
// destructor, and write what went wrong into plain fields first.

namespace {

struct ErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is also ours
    std::jmp_buf jump;
    CodecFault fault;
    bool endOfData; // the data ran out and libjpeg went on with a made-up end
    char message[JMSG_LENGTH_MAX];
};

ErrorManager& ErrorsOf(j_common_ptr info)
{
    return *reinterpret_cast<ErrorManager*>(info->err);
}

void Keep(ErrorManager& errors, j_common_ptr info, CodecFault fault)
{
    if (errors.fault != CodecFault::None)
        return;
    errors.fault = fault;
    errors.base.format_message(info, errors.message);
}

[[noreturn]] void OnError(j_common_ptr info)
{
    ErrorManager& errors = ErrorsOf(info);
    CodecFault fault = CodecFault::Damaged;
    if (errors.base.msg_code == JERR_OUT_OF_MEMORY)
        fault = CodecFault::NoMemory;
    else if (errors.endOfData || errors.base.msg_code == JERR_INPUT_EOF)
        fault = CodecFault::Truncated;
    else if (errors.base.msg_code == JERR_CCIR601_NOTIMPL || errors.base.msg_code == JERR_NOT_COMPILED ||
             errors.base.msg_code == JERR_CONVERSION_NOTIMPL)
        fault = CodecFault::Unsupported;
    Keep(errors, info, fault);
    std::longjmp(errors.jump, 1);
}

// Warnings that mean the picture would come out wrong fail the decoding; the
// others (stray bytes between segments, unknown versions) are only noted by
// libjpeg and cost nothing.
void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace messages
    ErrorManager& errors = ErrorsOf(info);
    switch (errors.base.msg_code) {
    case JWRN_JPEG_EOF:
        errors.endOfData = true;
        Keep(errors, info, CodecFault::Truncated);
        break;
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
        Keep(errors, info, CodecFault::Damaged);
        break;
    default:
        break;
    }
}

void Silent(j_common_ptr) {}

} // namespace

struct JpegDecoder::State {
    jpeg_decompress_struct info;
    ErrorManager errors;
    bool created = false;
    bool headerRead = false;
};

namespace {

// The setjmp frames: plain data only.

bool StartReading(JpegDecoder::State& state, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = OnError;
    state.errors.base.emit_message = OnMessage;
    state.errors.base.output_message = Silent;
    state.errors.fault = CodecFault::None;
    state.errors.endOfData = false;
    state.errors.message[0] = '\0';
    if (setjmp(state.errors.jump))
        return false;
    jpeg_create_decompress(&info);
    state.created = true;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    return state.errors.fault == CodecFault::None;
}

bool ReadScanlines(JpegDecoder::State& state, uint8_t* out, size_t rowBytes)
{
    jpeg_decompress_struct& info = state.info;
    if (setjmp(state.errors.jump))
        return false;
    info.out_color_space = info.num_components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height && state.errors.fault == CodecFault::None) {
        JSAMPROW row = out + size_t{info.output_scanline} * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (state.errors.fault != CodecFault::None)
        return false;
    jpeg_finish_decompress(&info);
    return state.errors.fault == CodecFault::None;
}

} // namespace

JpegDecoder::JpegDecoder(const uint8_t* data, size_t size) : state(new State)
{
    std::memset(&state->info, 0, sizeof state->info);
    state->headerRead = StartReading(*state, data, size);
}

JpegDecoder::~JpegDecoder()
{
    if (state->created)
        jpeg_destroy_decompress(&state->info);
}

namespace {

void TakeStatus(const ErrorManager& errors, CodecStatus& status, bool inHeader)
{
    status.fault = errors.fault == CodecFault::None ? CodecFault::Damaged : errors.fault;
    status.detail = errors.message;
    status.inHeader = inHeader;
}

} // namespace

bool JpegDecoder::ReadHeader(JpegHeader& header)
{
    if (!state->headerRead) {
        TakeStatus(state->errors, status, true);
        return false;
    }
    header.width = state->info.image_width;
    header.height = state->info.image_height;
    header.components = state->info.num_components;
    return true;
}

bool JpegDecoder::Decode(uint8_t* out, size_t size)
{
    const jpeg_decompress_struct& info = state->info;
    const size_t channels = info.num_components == 4 ? 4 : 3;
    const size_t rowBytes = size_t{info.image_width} * channels;
    if (!state->headerRead || size != rowBytes * info.image_height || !ReadScanlines(*state, out, rowBytes)) {
        TakeStatus(state->errors, status, false);
        return false;
    }
    return true;
}
