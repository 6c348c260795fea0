#pragma once

#include <cstdint>
#include <string>

class HeldCommits;
class HeldOutput;
class PictureAdmission;
struct ConversionSettings;

// What the runner gives one conversion to hold its results in until their
// turn. A null member: its lines are printed at once, its file is moved into
// place at once, nobody waits for memory for its picture.
struct ConversionSinks {
    HeldOutput* output = nullptr;          // every line the conversion prints, its reader's included
    HeldCommits* commits = nullptr;        // its finished file
    PictureAdmission* admission = nullptr; // told of the picture's true size before its memory is taken
};

// Converts source into destination on the calling thread, whatever their
// times: prints the source's line, then returns 0, or -1 after the Error line
// and the reason. Running out of memory is such a failure too. settings go to
// the writer.
int32_t ConvertOneFile(const std::string& destination, const std::string& source, int32_t limit,
                       const ConversionSettings& settings, const ConversionSinks& sinks = ConversionSinks());
