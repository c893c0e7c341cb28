// What the portable part of the file unit (file_system.cpp: pending files) asks of each system; the
// rest of file_system.h is one call or less per operation and lives in each system's file whole.
#pragma once

#include <cstddef>
#include <cstdint>

// Creates a new file, exclusively, for writing: `name` ends in "XXXXXX", which is made unique in
// place. Readable and writable by its owner at least, as any new file of the user is. Returns its
// handle, or -1 with the error number in `error`.
std::intptr_t fileSystemCreateNew(char* name, int& error);

// One write of up to `count` bytes; `put` says how many went. 0 or the error number.
int fileSystemWrite(std::intptr_t handle, const void* bytes, std::int64_t count, std::int64_t& put);

// Asks the system to put the file's bytes on disk. 0 or the error number.
int fileSystemFlush(std::intptr_t handle);

// Closes the handle. 0 or the error number.
int fileSystemClose(std::intptr_t handle);

// Removes the name.
void fileSystemDelete(const char* name);
