#pragma once

// The temporary files being written, kept where a signal handler can read them.
// A handler may interrupt any thread at any point, so reading the list takes
// no lock and allocates nothing. The list is a chain of chunks of slots that
// only ever grows: a thread that finds every slot taken allocates a new chunk
// (outside any handler) and links it on with one atomic exchange. Each slot is
// claimed with one atomic exchange and holds its path in atomic characters
// under a version count that is odd while the path changes. A reader copies a
// path and keeps it only when the version was even and the same before and
// after the copy, so it never acts on a path that another thread was rewriting
// at that moment.
//
// A name is listed before its file is created, and creation happens only
// between BeginCreatingListed and EndCreatingListed. Once the handler has
// started, no new creation begins, and the handler waits for those under way,
// so no file can appear after the handler has looked at the list.
//
// The posix/ and win32/ file code is its only user; the rest of the program
// goes through the temporary-file functions of Platform.h.

// Lists path; returns its handle, or -1 when the path is too long for a slot
// or no memory is left for one more chunk.
int ListTemporaryFile(const char* path);

// Frees the slot that ListTemporaryFile returned; -1 is accepted and ignored.
void UnlistTemporaryFile(int slot);

// Brackets the creation of a listed file. False when the program is being
// ended by a signal: the file must not be created then.
bool BeginCreatingListed();
void EndCreatingListed();

// Stops further creations for the rest of the process and waits (calling pause
// between looks, for at most a few seconds) until the creations under way on
// other threads have finished. Async-signal-safe when pause is.
void StopCreatingTemporaryFiles(void (*pause)());

// Calls removeFile with every listed path. Async-signal-safe when removeFile
// is: it reads the slots without waiting for a lock and copies each path onto
// its own stack.
void RemoveListedTemporaryFiles(void (*removeFile)(const char* path));
