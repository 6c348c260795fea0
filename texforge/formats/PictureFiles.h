#pragma once

#include <cstdint>
#include <string>

class ByteSource;
class Picture;

// Loads the picture from in with the reader that name's extension chooses
// (".tga", ".gif", ".pac", ".paa", ".png", ".jpg" or ".jpeg", letter case
// ignored): the dispatch of Picture::Load on bytes already at hand, a file's
// or a block of memory's.
// A failed source is a file that could not be opened. Returns the reader's
// result, or -1 with the reason recorded for any other extension.
int LoadPicture(Picture& picture, ByteSource& in, const std::string& name);

// Reads only the header of the picture file name to tell its edges (of the
// first level, for a texture), so that the memory a conversion will take can
// be foreseen. False, with the reason recorded, when it cannot tell.
bool ReadPictureExtent(const std::string& name, int32_t& width, int32_t& height);
