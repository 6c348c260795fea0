#pragma once

class ByteSink;
class Picture;

// The tag section and palette record that open every texture file; the PAC
// and PAA writers share them.

// Updates the picture's average colour and writes it as the one tag.
int WriteTags(Picture& picture, ByteSink& out);

// Writes the palette record: the count and at most 256 colours.
int WritePalette(const Picture& picture, ByteSink& out);

// Writes a palette record of no colours, as PAA files carry.
int WriteEmptyPalette(ByteSink& out);
