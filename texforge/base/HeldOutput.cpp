/*
 * Merges consecutive text for the same stream into one piece, so a new piece starts only where the
 * output switches streams.
 */
#include "base/HeldOutput.h"

#include <utility>

void HeldOutput::Append(bool toError, const char* text, size_t length)
{
    if (!pieces.empty() && pieces.back().toError == toError)
        pieces.back().text.append(text, length);
    else
        pieces.push_back({toError, std::string(text, length)});
}

std::vector<HeldOutput::Piece> HeldOutput::Take()
{
    std::vector<Piece> taken = std::move(pieces);
    pieces.clear();
    return taken;
}
