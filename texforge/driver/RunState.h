#pragma once

// Whether this run of texforge has failed. It starts false; a failed mode and
// the early exits with status 1 set it. It gives the exit status and decides
// the pause prompt at exit in a console window of the program's own.
extern bool runFailed;

// Ends the process at once as a failed run, with exit status 1, through the
// normal exit path so that the pause prompt still shows. A caller that plans
// conversions finishes its runner first, so that what it holds still goes out.
[[noreturn]] void ExitFailed();
