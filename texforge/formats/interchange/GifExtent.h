#pragma once

#include <cstdint>

class ByteSource;

// The size of the largest image of the GIF file in, found by walking its
// blocks without decoding them: the largest width and the largest height of
// its image descriptors (the logical screen says nothing of them). When the
// walk would have to read more than a large picture's data to get through the
// file, it gives the largest size the format allows. False when in holds no
// GIF header or no image descriptor.
bool ReadGifExtent(ByteSource& in, int32_t& width, int32_t& height);
