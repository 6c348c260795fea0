#pragma once

// texinfo [--json] <file>...: describes each file on standard output and
// returns 1 when any of them is damaged (the reasons go to standard error),
// or when the arguments are wrong. texinfo --extract-entries ... writes the
// size table of a few textures (ExtractEntries).
int RunTexinfo(int argc, char** argv);
