#pragma once

// The temporary files being written, kept where a signal handler can read them.
// A handler may interrupt any thread at any point, so the list takes no lock
// and allocates nothing: a fixed set of slots, each claimed with one atomic
// exchange and holding its path in atomic characters under a version count
// that is odd while the path changes. A reader copies a path and keeps it only
// when the version was even and the same before and after the copy, so it never
// acts on a path that another thread was rewriting at that moment.
//
// The posix/ and win32/ file code is its only user; the rest of the program
// goes through the temporary-file functions of Platform.h.

// Lists path; returns its slot, or -1 when every slot is taken or the path is
// too long for one (the file is then written as usual but not removed at a
// signal).
int ListTemporaryFile(const char* path);

// Frees the slot that ListTemporaryFile returned; -1 is accepted and ignored.
void UnlistTemporaryFile(int slot);

// Calls removeFile with every listed path. Async-signal-safe when removeFile
// is: it reads the slots without waiting and copies each path onto its own
// stack.
void RemoveListedTemporaryFiles(void (*removeFile)(const char* path));
