// The file a module song is copied into so that the sound layer can load it by name.
//
//   if (int e = moduleFileBegin()) { ...nothing plays: say strerror(e)... }
//   for each block: if (int e = moduleFileWrite(bytes, n)) { ...the partial copy is already gone... }
//   if (int e = moduleFileFinish()) { ...as for a write... }
//   MIDASloadModule(moduleFileName());
//   moduleFileSongStopped();                // a private copy goes with its song
//   moduleFileRemove();                     // at shutdown; also run at exit() by itself
//
// The copy is "temp.mod" in the working folder when the player can make that file its own: it is
// created here, in this run, never through a link (exclusive create), and kept locked (flock) and
// open until the end, so the player knows it by device and inode and writes and deletes that file
// alone. Whatever else is named temp.mod -- a link, a file with other links, a file another player
// or an earlier run made, a FIFO, a device, a folder -- is someone else's and is left untouched; so
// is a folder the player cannot write to. Then each song is copied into a private file instead
// (mode 0600, under $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp), removed when the next song begins and
// at the end, and one line on stderr says so the first time; a song whose copy fills the folder's
// disk moves to such a file, whole. The rules are module_file.cpp's; each system's calls are in
// module_file_calls.h's files.
#pragma once

#include <cstddef>

// Makes an empty copy for the next song (removing the previous private copy). Returns 0, or the
// error number when neither temp.mod nor a private file can be made.
int moduleFileBegin();

// Appends `count` bytes to the copy. A write to temp.mod that fails for lack of room (ENOSPC,
// EDQUOT) moves the song to a private copy and goes on there. Returns 0, or the error number of a
// failed write, in which case the partial copy has been removed already (a full disk is not kept full).
int moduleFileWrite(const void* bytes, std::size_t count);

// Ends the copy and checks that its name still leads to the file written. Returns 0, or an error
// number (the copy removed, as for a failed write).
int moduleFileFinish();

// The name the finished copy is loaded by: "temp.mod" or the private file's path.
const char* moduleFileName();

// The song copied last has stopped: its private copy, if it had one, is removed now, whatever plays
// next (temp.mod stays for the next module song).
void moduleFileSongStopped();

// Ends the run's copies: removes the copy if it is still the file the player made (same device and
// inode) and lets go of temp.mod. Harmless when there is nothing to remove. A run after it (in the
// same process) starts afresh, its private-copy line said again the first time.
void moduleFileRemove();
