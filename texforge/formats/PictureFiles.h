#pragma once

#include "formats/ConversionSettings.h"

#include <cstdint>
#include <string>

class ByteSink;
class ByteSource;
class HeldCommits;
class Picture;

// Loading and saving by name: the name's extension chooses the reader
// (".tga", ".gif", ".pac", ".paa", ".png", ".jpg" or ".jpeg", letter case
// ignored) or the writer (".tga", ".paa", ".png"; any other name is written
// as a PAC texture). Each returns 0, or -1 with the reason recorded.

// Loads the picture file name; "#transparent#" is the built-in transparent
// picture, which has no file.
int LoadPicture(Picture& picture, const std::string& name);

// Writes the picture as the file name, which replaces an older one only once
// it is complete. The writers change the picture: its texel form, and for a
// texture its palette and mip levels. settings are the run's choices for the
// textures it writes; given held commits, the finished file waits in them.
int SavePicture(Picture& picture, const std::string& name, const ConversionSettings& settings = ConversionSettings(),
                HeldCommits* held = nullptr);

// SavePicture's bytes, to any sink (memory included).
int WritePicture(Picture& picture, ByteSink& out, const std::string& name,
                 const ConversionSettings& settings = ConversionSettings());

// Loads the picture from in with the reader that name's extension chooses:
// LoadPicture on bytes already at hand, a file's or a block of memory's.
// A failed source is a file that could not be opened. Returns the reader's
// result, or -1 with the reason recorded for any other extension.
int LoadPicture(Picture& picture, ByteSource& in, const std::string& name);

// Reads only the header of the picture file name to tell its edges (of the
// first level, for a texture; of the largest image, for a GIF), so that the
// memory a conversion will take can be foreseen. A header that does not tell
// them, however it is damaged, gives the largest picture allowed, so that no
// file can make its conversion look smaller than it may turn out. False, with
// the reason recorded, when the file cannot be opened or its name names no
// picture format.
bool ReadPictureExtent(const std::string& name, int32_t& width, int32_t& height);
