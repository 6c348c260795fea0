#pragma once

// The entry point of texforge: classifies the arguments, runs one mode and
// returns the exit status (0 or 1). The usage ends the process with status 1.
int RunTexforge(int argc, char** argv);
