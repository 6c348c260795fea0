#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The text one piece of work printed to standard output and standard error,
// in the order it was printed, kept to be printed later (ReleaseHeldOutput,
// platform/Output.h).
class HeldOutput {
public:
    struct Piece {
        bool toError;
        std::string text;
    };

    void Append(bool toError, const char* text, size_t length);
    // Hands the held text over, in its order, and empties it.
    std::vector<Piece> Take();
    // Drops the held text unprinted.
    void Discard() { pieces.clear(); }
    bool Empty() const { return pieces.empty(); }

private:
    std::vector<Piece> pieces;
};
