#pragma once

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
