#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ByteSink;
class ByteSource;
class Picture;
struct ConversionSettings;

// What texforge knows of one picture format. Naming, the folder scan, the
// destination check, the inspector and loading and saving by name all read
// this one table.
struct PictureFormatInfo {
    const char* name;               // as messages name it: "TGA", "JPEG"
    const char* extensions[2];      // letter case ignored; the second, when not null, another name
    const char* defaultDestination; // the extension a source of this format converts to by default
    int scanRank;                   // the order among a folder's sources of one destination; -1: a scan passes it over
    // The reader: 0, or -1 with the reason recorded. name is the file's, for
    // the reader's own messages.
    int (*load)(Picture& picture, ByteSource& in, const std::string& name);
    // The writer, null for a format texforge does not write: 0, or -1 with
    // the reason recorded. It changes the picture (texel form, palette, mips).
    int (*write)(Picture& picture, ByteSink& out, const ConversionSettings& settings);
    // The edges the file's header gives, read by the format's own rules
    // without decoding; false when the header does not tell.
    bool (*readExtent)(ByteSource& in, int32_t& width, int32_t& height);
};

// Every format, in scan order (the formats a scan passes over last).
const PictureFormatInfo* PictureFormats(size_t& count);

// The format that name's extension names (letter case ignored); null for none.
const PictureFormatInfo* FormatOfName(const std::string& name);

// The extension that a destination of no format of the table gets: PAC.
constexpr const char* kDefaultDestination = ".pac";
