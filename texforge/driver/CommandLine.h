#pragma once

// The entry point of texforge: classifies the arguments, runs one mode and
// returns the exit status (0 or 1). The usage asked for (--help, -h, /?) and
// the version end the process with status 0; the usage for wrong arguments,
// like the other early exits, with status 1.
int TexforgeMain(int argc, char** argv);
