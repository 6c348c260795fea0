#pragma once

#include <string>
#include <vector>

// The textures of one table to write.
struct EntriesWanted {
    std::vector<std::string> names; // destination names, or paths: their file names count
    std::string out;
};

// texinfo --extract-entries: writes to each out a size table of just the
// entries of table that the lookups for its names find, in table order, so
// that a build step converting those textures depends on their entries only.
// A table equal to the one out holds already leaves the file alone, time
// included. 0, or 1 with the reason on standard error (the tables before the
// failure are written).
int ExtractEntries(const std::string& table, const std::vector<EntriesWanted>& wanted);
