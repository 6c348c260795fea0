#pragma once

#include <string>
#include <vector>

// texinfo --extract-entries <TexInfo.bin> <name>... -o <out>: writes to out a
// size table of just the entries of table that the lookups for the names (or
// paths: their file names) find, in table order, so that a build step that
// converts those textures depends on their entries only. A table equal to
// the one out holds already leaves the file alone, time included. 0, or 1
// with the reason on standard error.
int ExtractEntries(const std::string& table, const std::vector<std::string>& names, const std::string& out);
